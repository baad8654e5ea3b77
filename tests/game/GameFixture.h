#pragma once
// Every case starts from a clean slate: the framework's class-wide state, the layer table
// ("Road" 8, "Obstract" 9), a save store in a temporary folder, the test content folder and a
// fresh world. Worlds step at a fixed delta.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/GameData.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/fx/FxTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "frame/Message.h"
#include "frame/MessageCenter.h"
#include "frame/SoundManager.h"
#include "frame/StaticState.h"
#include "game/Constant.h"
#include "game/GameControl.h"
#include "game/GameManager.h"
#include "game/GameObservers.h"
#include "game/GameTypes.h"

namespace gametest {

MATCHER_P(Near3, expected, "") { return glm::distance(arg, expected) < 1e-4f; }

inline std::filesystem::path ContentRoot() {
    const char* source = std::getenv("SCHOOLRUN_SOURCE");
    return std::filesystem::path(source ? source : ".") / "tests/game/content";
}

// Every message the center delivers, by type, in order.
class MessageLog : public Frame::IMessage {
public:
    void message(const std::shared_ptr<Frame::s_message>& m) override { Types.push_back(m->m_type); }
    int Count(const std::string& type) const {
        int n = 0;
        for (const auto& t : Types) n += t == type ? 1 : 0;
        return n;
    }
    std::vector<std::string> Types;
};

class GameTest : public ::testing::Test {
protected:
    static constexpr float Dt = 0.02f;

    GameTest() {
        Frame::StaticState::ResetAllForTests();
        static const bool registered = [] {
            engine::RegisterPhysicsTypes();
            engine::RegisterAnimationTypes();
            engine::RegisterAudioTypes();
            engine::RegisterFxTypes();
            engine::RegisterCameraTypes();
            engine::RegisterUiTypes();
            engine::RegisterInputTypes();
            Frame::RegisterFrameTypes();
            RegisterGameTypes();
            return true;
        }();
        (void)registered;
        engine::Log::SetEnabled(true);
        engine::Layers::Reset();
        engine::Layers::SetName(8, "Road");
        engine::Layers::SetName(9, "Obstract");
        engine::Resources::SetRoot(ContentRoot());
        engine::Resources::ClearCache();
        engine::Random::InitState(7);
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        folder = std::filesystem::temp_directory_path() /
                 ("game-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Frame::GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(engine::KeyValueStore::Open(folder));
    }
    ~GameTest() override {
        Frame::StaticState::ResetAllForTests();
        GameObservers::StateChanged = nullptr;
        GameObservers::LevelLoading = nullptr;
        Frame::GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(nullptr);
        engine::Application::ClearSystemLanguage();
        engine::Log::SetEnabled(true);
        engine::Layers::Reset();
        std::filesystem::remove_all(folder);
    }

    void Steps(int n, float dt = Dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Steps until `done` holds (at most `limit` frames); the frames it took.
    template <class F>
    int StepUntil(F done, int limit = 2000, float dt = Dt) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(dt);
            if (done()) return i;
        }
        return -1;
    }

    static Player& PlayerData() { return Frame::GameData::Instance().JsonData().PlayerData; }

    // Silent clips under every sound name of the game, so each sound call finds its clip.
    static void FillSoundTable() {
        Frame::SoundManager* sound = Frame::SoundManager::Instance();
        const ConfigSound& s = Constant::sound;
        for (const std::string* name : {&s.Sound_Bg, &s.Sound_Apear, &s.Sound_Drive, &s.Sound_Success, &s.Sound_PickUp, &s.Sound_Gold}) {
            sound->audioClips.push_back({engine::AudioClip::Silent(*name, 1), 1});
        }
    }

    static engine::AnimatorState State(std::string name, std::string clip, float speed, bool loop) {
        engine::AnimatorState s;
        s.Name = std::move(name);
        s.Clip = std::move(clip);
        s.Speed = speed;
        s.Loop = loop;
        return s;
    }
    // A controller with these boolean parameters (all false) and one empty state.
    static std::shared_ptr<engine::AnimatorController> BoolController(const std::vector<std::string>& names) {
        auto c = std::make_shared<engine::AnimatorController>();
        for (const auto& n : names) c->Parameters.push_back({n, false});
        engine::AnimatorLayer layer;
        layer.States.push_back(State("Empty", "", 1, true));
        c->Layers.push_back(layer);
        c->Prepare("test");
        return c;
    }

    // A controller GameControl does not start by itself: tests set its state and lists.
    GameControl* IdleControl() {
        engine::Node* node = world.CreateNode("Game");
        auto* control = node->AddComponent<GameControl>();
        control->SetEnabled(false);
        for (const char* n : {"Idle", "run", "aboard"}) control->schoolBusStates.emplace_back(n);
        for (const char* n : {"Anger", "Shangche", "Idle", "Hello", "Shake"}) control->studentStates.emplace_back(n);
        return control;
    }

    engine::World world;
    std::filesystem::path folder;
};

// The play scene of the test content: camera, canvas, boot object and level controller,
// whose start loads "Prefabs/Levels/Level_01".
class PlayTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::LoadScene(world, "Scenes/Play"));
        FillSoundTable();
        Frame::MessageCenter::Instance()->add_handle(&messages);
        control = GameControl::Instance();
        ASSERT_NE(control, nullptr);
    }

    engine::Node* Bus() const { return control->bus.Get(); }
    CarControl* Car() const { return control->carControl.Get(); }
    // Whether the named sound's clip is playing on a source of the sound manager.
    static bool Playing(const std::string& name) {
        Frame::SoundManager* sound = Frame::SoundManager::Instance();
        auto clip = sound->GetSoundName(name).audioClip;
        for (auto* source : sound->GetNode().GetComponentsInChildren<engine::AudioSource>(true)) {
            if (source->Clip() == clip && source->IsPlaying()) return true;
        }
        return false;
    }
    // Steps until the bus has arrived and the level waits for the first swipe.
    void Arrive() { ASSERT_GT(StepUntil([this] { return control->gameState() == GameState::Game; }), 0); }

    MessageLog messages;
    GameControl* control = nullptr;
};

} // namespace gametest
