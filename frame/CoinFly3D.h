#pragma once
// Coin rewards: coins from the object pool burst out of one point, pause a slightly different
// time each, and fly to a target. Each arrival posts "<path>Arrive"; the first of a call also
// posts "<path>FirstArrive" with the reward in m_site (and, on the UI, plays the coin sound).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "frame/FirstInstance.h"

namespace Frame {

// The timing and size of a burst (an asset record; these are a new record's values).
struct BoomData {
    float boomTime = 0.4f;
    float boomRange = 200;
    float delayTime = 0.2f;
    float maxOffsetTime = 0.5f;
    float flyTime = 0.8f;

    template <class V> void Visit(V& v) {
        v("boomTime", boomTime); v("boomRange", boomRange); v("delayTime", delayTime); v("maxOffsetTime", maxOffsetTime);
        v("flyTime", flyTime);
    }
};

class CoinFly3D : public engine::Component, public FirstInstance<CoinFly3D> {
public:
    ENGINE_COMPONENT(CoinFly3D)
    static void RegisterType();

    // Instance(): the first CoinFly3D made; none once it is gone (FirstInstance).

    // World-space coins that spin as they go; the target is on the plane z = 0.
    void Fly(const BoomData& _data, const std::string& _path, int _count, engine::Vec3 _bornPos, engine::Vec2 _targetPos,
             engine::Node* _parent, int _rewardNum);
    // UI coins on the plane z = 100, with the messages and the coin sound.
    void FlyUI(const BoomData& _data, const std::string& _path, int _count, engine::Vec3 _bornPos, engine::Vec3 _targetPos,
               engine::Node* _parent, int _rewardNum);
    // UI coins without messages.
    void FlyUI(const BoomData& _data, const std::string& _path, int _count, engine::Vec3 _bornPos, engine::Vec3 _targetPos,
               engine::Node* _parent);

    // The burst positions of the latest call, one per coin.
    std::vector<engine::Vec3> boomPos;

protected:
    void Awake() override;

private:
    enum class Variant { World, UiWithReward, UiQuiet };
    void Burst(Variant variant, const BoomData& data, const std::string& path, int count, engine::Vec3 bornPos, engine::Vec3 target,
               engine::Node* parent, int rewardNum);
};

} // namespace Frame
