// The schoolrun program for the browser: registers what every linked room brings, reports the
// game's state changes to the page, and hands the loop to the web host.

#include <string>
#include <vector>

#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/web/WebHost.h"

#ifdef SCHOOLRUN_WITH_GAME
#include "app/GameWiring.h"
#include "game/GameObservers.h"
#else
#ifdef SCHOOLRUN_WITH_ENGINE_PHYSICS
#include "engine/physics/PhysicsTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ANIM
#include "engine/anim/AnimationTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_INPUT
#include "engine/input/InputTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_RENDER_MODEL
#include "engine/render/MeshRenderer.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_UI
#include "engine/ui/UiTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_AUDIO
#include "engine/audio/AudioSource.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_FX
#include "engine/fx/FxTypes.h"
#endif
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ASSETS
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TrueTypeFont.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_AUDIO
namespace engine {
void RegisterAudioLoaders();
}
#endif

namespace {

void RegisterTypes() {
#ifdef SCHOOLRUN_WITH_GAME
    RegisterSchoolRunTypes();
#else
#ifdef SCHOOLRUN_WITH_ENGINE_PHYSICS
    engine::RegisterPhysicsTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ANIM
    engine::RegisterAnimationTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_INPUT
    engine::RegisterInputTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_RENDER_MODEL
    engine::RegisterRenderTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_UI
    engine::RegisterUiTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_AUDIO
    engine::RegisterAudioTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_FX
    engine::RegisterFxTypes();
    engine::RegisterCameraTypes();
#endif
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ASSETS
    engine::RegisterAssetLoaders();
    // The content's display font is a subset of the simplified Chinese face.
    engine::TrueTypeFont::SetPreferredFace("CJK SC");
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_AUDIO
    engine::RegisterAudioLoaders();
#endif
    // The demo scene's mover, for builds without the game's scene.
    engine::RegisterHeadlessHostTypes();
}

#ifdef SCHOOLRUN_WITH_GAME
void WireGame(engine::WebHost& host) {
    engine::WebHost* target = &host;
    GameObservers::StateChanged = [target](GameState from, GameState to) {
        target->Event("state", engine::Json{{"state", ToString(to)}, {"from", ToString(from)}});
    };
    GameObservers::LevelLoading = [target](const std::string& path) { target->Event("level", engine::Json{{"path", path}}); };
}
#endif

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    RegisterTypes();
    // Static: the browser keeps calling the host after main has gone.
    static engine::WebHost host(engine::ParseWebOptions(arguments));
#ifdef SCHOOLRUN_WITH_GAME
    WireGame(host);
#endif
    host.Run();
}
