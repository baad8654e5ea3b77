// The camera and the particle emitter as prefabs describe them.

#include <gtest/gtest.h>

#include "engine/content/Prefab.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/content/ContentFolder.h"

using namespace engine;

namespace {

// The prefab is written as JSON, loaded and instantiated, so the values checked have passed
// through the whole path from text to component fields.
TEST(FxContent, CameraAndEmitterReadTheirFields) {
    testcontent::ContentFolder content;
    World world;
    // Registration comes before the load so that the type names "Camera" and "ParticleSystem" in
    // the JSON can be resolved.
    RegisterCameraTypes();
    RegisterFxTypes();
    content.Write("Prefabs/Scene.prefab.json", R"({
      "name": "Scene",
      "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -10], "rotation": [30, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 200}]},
        {"name": "ArriveEffect", "active": false,
         "components": [{"type": "ParticleSystem", "startColor": "#FF8000", "rateOverTime": 0, "duration": 1,
                         "looping": false, "shape": "Sphere", "radius": 0.5, "startLifetime": 2,
                         "bursts": [{"time": 0, "count": 12}, {"time": 0.5, "count": 3}]}]}
      ]
    })");
    auto prefab = Resources::Load<Prefab>("Prefabs/Scene");
    ASSERT_TRUE(prefab);
    Node* scene = prefab->Instantiate(nullptr);

    Camera* camera = Camera::Main();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->FieldOfView, 40);
    EXPECT_EQ(camera->NearClipPlane, 0.5f);
    EXPECT_EQ(camera->FarClipPlane, 200);

    Node* effect = scene->Find("ArriveEffect");
    auto* particles = effect->GetComponent<ParticleSystem>();
    ASSERT_TRUE(particles);
    EXPECT_EQ(particles->Shape, EmitterShape::Sphere);
    // Each pair of hex digits is divided by 255: FF gives 1, 80 is 128 and gives 128/255, 00 gives
    // 0. With no fourth pair, alpha is 1.
    EXPECT_EQ(particles->StartColor, (Color{1, 128.0f / 255, 0, 1}));
    ASSERT_EQ(particles->Bursts.size(), 2u);
    EXPECT_EQ(particles->Bursts[1].Count, 3);
    // Shown by activation, as the game shows its effects.
    EXPECT_FALSE(particles->IsPlaying());
    effect->SetActive(true);
    // One step of 0.125 s reaches the burst of 12 at time 0 but not the burst of 3 at 0.5 s. The
    // rate is 0 and the lifetime 2 s, so nothing else changes the count.
    world.Step(0.125f);
    EXPECT_EQ(particles->ParticleCount(), 12);
}

} // namespace
