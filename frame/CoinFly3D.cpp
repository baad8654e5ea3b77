/*
 * Launches a burst of pooled coins, each driven by its own tween sequence: out to a random point,
 * a pause, then on to the target. The public calls differ only in the variant, target depth and
 * reward they hand to Burst. When a flight ends, its callback returns the coin to the pool, and
 * for the variants with messages it goes through Arrive, where a flag shared by the coins of one
 * call singles out the first arrival.
 */
#include "frame/CoinFly3D.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "frame/GameSystem.h"
#include "frame/Message.h"
#include "frame/MessageCenter.h"
#include "frame/ObjectPool.h"
#include "frame/SoundManager.h"
#include "frame/StaticState.h"

namespace Frame {

namespace {

// Constant::sound.Sound_Gold; the presentation room does not link the level code.
const char* const SoundGold = "金币音";

// Runs once per finished flight. The arrival message goes out even if the coin's node is already
// gone; only the recycling needs the node.
void Arrive(const std::string& path, const engine::Ref<engine::Node>& coin, const std::shared_ptr<bool>& first, int rewardNum,
            bool withSound) {
    GameSystem::SendMessage(path + "Arrive");
    if (engine::Node* node = coin.Get()) {
        // A world coin's spin lasts 3 seconds, while its trip takes at most 1.9 with the default
        // timing (0.4 + 0.2 + 0.5 + 0.8), so the spin is still running here and would go on
        // turning the pooled node.
        engine::Tweens::KillTarget(*node);
        ObjectPool::Instance().Recycle(node);
    }
    // Later coins of the same call stop here, so the reward is announced once however many coins
    // fly.
    if (!*first) return;
    *first = false;
    if (withSound) {
        if (SoundManager* sound = SoundManager::Instance()) {
            const SoundArg gold = sound->GetSoundName(SoundGold);
            sound->PlayMulty(gold.audioClip, gold.volume, 3, false);
        }
    }
    auto message = std::make_shared<s_message>();
    message->m_type = path + "FirstArrive";
    message->m_site = rewardNum;
    if (MessageCenter* center = MessageCenter::Instance()) center->add_message(std::move(message));
}

} // namespace

void CoinFly3D::RegisterType() { engine::ComponentRegistry::Register<CoinFly3D>("CoinFly3D"); }

void CoinFly3D::Awake() {
    Claim(this);
}

void CoinFly3D::Fly(const BoomData& _data, const std::string& _path, int _count, engine::Vec3 _bornPos, engine::Vec2 _targetPos,
                    engine::Node* _parent, int _rewardNum) {
    Burst(Variant::World, _data, _path, _count, _bornPos, {_targetPos.x, _targetPos.y, 0}, _parent, _rewardNum);
}

void CoinFly3D::FlyUI(const BoomData& _data, const std::string& _path, int _count, engine::Vec3 _bornPos, engine::Vec3 _targetPos,
                      engine::Node* _parent, int _rewardNum) {
    // The target's own z is ignored; burst and target both lie at z = 100.
    Burst(Variant::UiWithReward, _data, _path, _count, _bornPos, {_targetPos.x, _targetPos.y, 100}, _parent, _rewardNum);
}

void CoinFly3D::FlyUI(const BoomData& _data, const std::string& _path, int _count, engine::Vec3 _bornPos, engine::Vec3 _targetPos,
                      engine::Node* _parent) {
    // The reward of 0 is never read, as this variant's flights do not go through Arrive.
    Burst(Variant::UiQuiet, _data, _path, _count, _bornPos, {_targetPos.x, _targetPos.y, 100}, _parent, 0);
}

void CoinFly3D::Burst(Variant variant, const BoomData& data, const std::string& path, int count, engine::Vec3 bornPos,
                      engine::Vec3 target, engine::Node* parent, int rewardNum) {
    boomPos.clear();
    // Shared by the coins of this call only: a later call has its own.
    auto first = std::make_shared<bool>(true);
    // With a count of 0 or less nothing is launched, so no arrival message follows.
    for (int c = 0; c < count; ++c) {
        engine::Sequence sequence = engine::Tween::NewSequence();
        engine::Node* coin = ObjectPool::Instance().Create(path, parent);
        // No coin from the pool ends the whole burst. The unused sequence is killed, coins already
        // launched fly on, and boomPos then holds fewer entries than count.
        if (!coin) {
            sequence.Kill();
            return;
        }
        // A recycled coin may still have the pose of its last flight.
        coin->SetPosition(bornPos);
        coin->SetEulerAngles({0, 0, 0});

        engine::Vec3 burst;
        switch (variant) {
        case Variant::World:
            burst = bornPos + engine::Random::OnUnitSphere() * data.boomRange;
            break;
        case Variant::UiWithReward: {
            // Anywhere within the disc, whereas the quiet variant below takes a point on a sphere
            // and drops its z.
            const engine::Vec2 offset = engine::Random::InsideUnitCircle() * data.boomRange;
            burst = {bornPos.x + offset.x, bornPos.y + offset.y, 100};
            break;
        }
        case Variant::UiQuiet: {
            const engine::Vec3 offset = engine::Random::OnUnitSphere() * data.boomRange;
            burst = {bornPos.x + offset.x, bornPos.y + offset.y, 100};
            break;
        }
        }
        boomPos.push_back(burst);

        sequence.Append(engine::Tween::Move(coin, burst, data.boomTime).SetEase(engine::Ease::OutCubic));
        if (variant == Variant::World) {
            // Kept out of the sequence, so it runs alongside the burst, pause and flight instead
            // of delaying them.
            engine::Tween::LocalRotate(coin, engine::Random::InsideUnitSphere() * 720.0f, 3, engine::RotateMode::FullTurn)
                .SetEase(engine::Ease::Linear);
        }
        // With the default timing the pause lies between 0.2 and 0.7 seconds, which spreads out
        // the arrivals.
        sequence.AppendInterval(data.delayTime + engine::Random::Range(0.0f, data.maxOffsetTime));

        // The callbacks hold this reference and ask it for the node on completion, since the coin
        // may be gone by then.
        const engine::Ref<engine::Node> ref(coin);
        engine::TweenHandle flight = engine::Tween::Move(coin, target, data.flyTime).SetEase(engine::Ease::InCubic);
        if (variant == Variant::UiQuiet) {
            flight.OnComplete([ref] {
                if (engine::Node* node = ref.Get()) ObjectPool::Instance().Recycle(node);
            });
        } else {
            const bool withSound = variant == Variant::UiWithReward;
            flight.OnComplete([path, ref, first, rewardNum, withSound] { Arrive(path, ref, first, rewardNum, withSound); });
        }
        sequence.Append(flight);
        sequence.SetAutoKill(true);
    }
}

} // namespace Frame
