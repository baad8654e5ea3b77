/*
 * Runs coin flights in a stepped world and observes them from outside: through messages, pooled
 * coins, running tweens and audio sources. SetUp writes a minimal coin prefab to a temporary
 * resource root and registers the message handler and a SoundManager before any flight starts. A
 * flight bursts the coins around the start point, sends them to the target and returns them to the
 * object pool. The cases compare the UI form, the world form and the form without a final site
 * number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/GameData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resource.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "frame/Message.h"
#include "frame/MessageCenter.h"
#include "frame/ObjectPool.h"
#include "frame/SoundManager.h"
#include "frame/StaticState.h"
#include "frame/CoinFly3D.h"

using namespace Frame;

namespace {

const std::string CoinPath = "Prefabs/UI/Coin";
constexpr float Step = 0.05f;

// Message types are built from the prefab path plus a suffix, so only flights of this coin are
// counted. FirstArrive also carries the site number, which is kept to show which flight reported
// and how often.
class Arrivals : public IMessage {
public:
    void message(const std::shared_ptr<s_message>& m) override {
        if (m->m_type == CoinPath + "Arrive") ++Arrive;
        if (m->m_type == CoinPath + "FirstArrive") Sites.push_back(m->m_site);
    }
    int Arrive = 0;
    std::vector<int> Sites;
};

class CoinFly3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticState::ResetAllForTests();
        GameData::DestroyInstance();
        root = std::filesystem::temp_directory_path() / ("coins-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefabs/UI");
        std::ofstream(root / "Prefabs/UI/Coin.prefab.json") << R"({"name": "Coin"})";
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
        // A fixed seed makes the random burst positions the same in every run.
        engine::Random::InitState(7);

        MessageCenter::Instance()->add_handle(&arrivals);
        engine::Node* soundNode = world.CreateNode("Sound");
        sound = soundNode->AddComponent<SoundManager>();
        sound->audioClips = {{gold, 0.6f}};
        flyParent = world.CreateNode("flyParent");
        fly = flyParent->AddComponent<CoinFly3D>();
    }
    void TearDown() override {
        engine::Resources::ClearCache();
        std::filesystem::remove_all(root);
        GameData::DestroyInstance();
        StaticState::ResetAllForTests();
    }
    // Adding one half rounds to the nearest step: 1.35 / 0.05 may come out just under 27 in float,
    // and plain truncation would then lose a step.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / Step + 0.5f); i < n; ++i) world.Step(Step);
    }
    // Counts the audio sources under the sound node that hold the gold clip, whether or not they
    // are still playing.
    int GoldSounds() const {
        int n = 0;
        for (auto* s : sound->GetNode().GetComponentsInChildren<engine::AudioSource>()) n += s->Clip() == gold;
        return n;
    }

    engine::World world;
    Arrivals arrivals;
    std::shared_ptr<engine::AudioClip> gold = engine::AudioClip::Silent("金币音", 5);
    SoundManager* sound = nullptr;
    engine::Node* flyParent = nullptr;
    CoinFly3D* fly = nullptr;
    std::filesystem::path root;
};

TEST_F(CoinFly3DTest, FiveUiCoinsArriveOnceEachWithOneFirstArrivalAndOneSound) {
    fly->FlyUI(BoomData{}, CoinPath, 5, {10, 20, 0}, {300, 400, -7}, flyParent, 42);
    ASSERT_EQ(fly->boomPos.size(), 5u);
    for (const engine::Vec3& p : fly->boomPos) {
        // UI coins are put at z = 100, whatever z the start and target have.
        EXPECT_FLOAT_EQ(p.z, 100);
        // In the UI form the burst may fall anywhere within 200 of the start; the world form below
        // must lie at that distance.
        EXPECT_LE(glm::length(engine::Vec2{p.x - 10, p.y - 20}), 200.0f + 1e-3f);
    }
    EXPECT_EQ(flyParent->ChildCount(), 5);

    // 27 steps end at 1.35 seconds, one step short of the 1.4 at which the first coin may arrive.
    // The next 13 steps bring the clock to 2 seconds, enough for all five.
    Run(1.35f);
    EXPECT_EQ(arrivals.Arrive, 0) << "none before 0.4 + 0.2 + 0.8 seconds";
    Run(0.65f);
    EXPECT_EQ(arrivals.Arrive, 5);
    ASSERT_EQ(arrivals.Sites.size(), 1u);
    EXPECT_EQ(arrivals.Sites[0], 42);
    EXPECT_EQ(GoldSounds(), 1);
    EXPECT_FLOAT_EQ(sound->GetNode().GetComponentsInChildren<engine::AudioSource>()[0]->Pitch, 3);
    EXPECT_EQ(ObjectPool::Instance().QueuedCount(CoinPath), 5);
    // Recycled coins are switched off but remain children of flyParent, so the child count does
    // not drop after a flight.
    for (int i = 0; i < flyParent->ChildCount(); ++i) EXPECT_FALSE(flyParent->Child(i)->ActiveSelf());
    EXPECT_EQ(engine::Tweens::Count(), 0);
}

TEST_F(CoinFly3DTest, CoinsLandOnTheirTarget) {
    fly->FlyUI(BoomData{}, CoinPath, 1, {0, 0, 0}, {300, 400, -7}, flyParent, 1);
    engine::Node* coin = flyParent->Child(0);
    Run(1.3f);
    // Taken before the earliest arrival, to show that z is already 100 on the way.
    EXPECT_EQ(coin->Position().z, 100);
    Run(0.7f);
    EXPECT_NEAR(coin->Position().x, 300, 1e-3f);
    EXPECT_NEAR(coin->Position().y, 400, 1e-3f);
}

TEST_F(CoinFly3DTest, WorldCoinsSpinAndReportWithoutSound) {
    fly->Fly(BoomData{}, CoinPath, 3, {1, 2, 3}, {5, 6}, flyParent, 9);
    // The distance is measured in three dimensions here, so the burst lies on a sphere around the
    // start.
    for (const engine::Vec3& p : fly->boomPos) EXPECT_NEAR(glm::length(p - engine::Vec3{1, 2, 3}), 200, 1e-2f);
    Run(2);
    EXPECT_EQ(arrivals.Arrive, 3);
    EXPECT_EQ(arrivals.Sites, std::vector<int>{9});
    EXPECT_EQ(GoldSounds(), 0);
    EXPECT_EQ(engine::Tweens::Count(), 0) << "the spin ends on arrival";
    EXPECT_EQ(ObjectPool::Instance().QueuedCount(CoinPath), 3);
}

TEST_F(CoinFly3DTest, TheQuietFormOnlyRecyclesAndRepeatsFromThePool) {
    // Without the last argument no arrival messages are sent, but the coins still go back to the
    // pool.
    fly->FlyUI(BoomData{}, CoinPath, 2, {0, 0, 0}, {50, 50, 0}, flyParent);
    Run(2);
    EXPECT_EQ(arrivals.Arrive, 0);
    EXPECT_TRUE(arrivals.Sites.empty());
    EXPECT_EQ(ObjectPool::Instance().QueuedCount(CoinPath), 2);
    fly->FlyUI(BoomData{}, CoinPath, 2, {0, 0, 0}, {50, 50, 0}, flyParent);
    EXPECT_EQ(flyParent->ChildCount(), 2) << "no new coins once the pool holds enough";
}

TEST_F(CoinFly3DTest, ZeroCoinsOnlyClearTheBurstPositions) {
    fly->FlyUI(BoomData{}, CoinPath, 2, {0, 0, 0}, {50, 50, 0}, flyParent, 1);
    // The positions of the first burst must not survive a call with no coins, and that call must
    // neither create nor remove any.
    fly->FlyUI(BoomData{}, CoinPath, 0, {0, 0, 0}, {50, 50, 0}, flyParent, 1);
    EXPECT_TRUE(fly->boomPos.empty());
    EXPECT_EQ(flyParent->ChildCount(), 2);
    EXPECT_EQ(CoinFly3D::Instance(), fly);
}

} // namespace
