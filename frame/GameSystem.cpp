/*
 * A set of static helpers for game code: random numbers, opening pooled panels, testing whether a
 * press lands on a button, and posting messages. The random part has two sources: lists are drawn
 * from a seeded generator, while the Next calls and GetRandomSeed take secure random bytes
 * directly. Bad ranges are logged and answered with an empty list or a fallback value. Panels and
 * messages go through the object pool and the message center.
 */
#include "frame/GameSystem.h"

#include <limits>
#include <memory>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "frame/ObjectPool.h"
#include "frame/PoolTag.h"
#include "frame/MessageCenter.h"
#include "frame/Utils.h"

namespace Frame {

namespace {

// Assembled in unsigned arithmetic, so the top byte can set the sign bit without overflow and the
// result is the same on any platform.
std::int32_t LittleEndian(const std::array<std::uint8_t, 4>& b) {
    std::uint32_t u = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    return static_cast<std::int32_t>(u);
}

// A seed of its own for every call: the hash of a fresh random 128-bit identifier.
std::uint32_t FreshSeed() {
    std::uint64_t hi = engine::SecureRandom::UInt64();
    std::uint64_t lo = engine::SecureRandom::UInt64();
    // Folds 128 random bits into 64; the shifts and multiplications then spread each bit widely
    // before the halves are joined into 32.
    std::uint64_t h = hi ^ (lo * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// |v % span| for a span above 0, in 64 bits so that no span or remainder overflows.
std::int64_t Remainder(std::int32_t v, std::int64_t span) {
    // The remainder takes the sign of v, so it is flipped when negative: -7 with a span of 5 gives
    // -2, then 2.
    std::int64_t r = static_cast<std::int64_t>(v) % span;
    return r < 0 ? -r : r;
}

} // namespace

std::vector<int> GameSystem::Random(int length, int min, int max, bool Repeat) {
    engine::RandomGenerator rm(FreshSeed());
    return Draw(rm, length, min, max, Repeat);
}

std::vector<int> GameSystem::Random1(engine::RandomGenerator& rm, int length, int min, int max, bool Repeat) {
    return Draw(rm, length, min, max, Repeat);
}

// Shared by Random and Random1, which differ only in where the generator comes from. Values run
// from min up to but not including max; zero can turn up only with Repeat.
std::vector<int> GameSystem::Draw(engine::RandomGenerator& rm, int length, int min, int max, bool Repeat) {
    if (length <= 0) {
        if (length < 0) engine::Log::Error("GameSystem.Random: negative length " + std::to_string(length));
        return {};
    }
    if (max < min) {
        engine::Log::Error("GameSystem.Random: min " + std::to_string(min) + " above max " + std::to_string(max));
        return {};
    }
    std::vector<int> result;
    result.reserve(static_cast<size_t>(length));
    if (Repeat) {
        for (int i = 0; i < length; ++i) result.push_back(rm.Next(min, max));
        return result;
    }
    // Without Repeat the draws must find `length` distinct non-zero values, or never end.
    std::int64_t available = static_cast<std::int64_t>(max) - min;
    // Zero is never accepted below, so it does not count when the range contains it: [0, 5) offers
    // 4 values, and asking for 5 is refused.
    if (min <= 0 && 0 < max) --available;
    if (available < length) {
        engine::Log::Error("GameSystem.Random: " + std::to_string(length) + " distinct non-zero values asked for, but [" +
                           std::to_string(min) + ", " + std::to_string(max) + ") holds only " + std::to_string(available));
        return {};
    }
    std::unordered_set<int> seen;
    // Room for twice the values keeps the set from rehashing while it fills.
    seen.reserve(static_cast<size_t>(length) * 2);
    while (static_cast<int>(result.size()) < length) {
        int v = rm.Next(min, max);
        // Rejected draws are simply repeated, so a length close to the number available takes more
        // tries.
        if (v == 0 || !seen.insert(v).second) continue;
        result.push_back(v);
    }
    return result;
}

// Any 32-bit value can come back, negative ones included. The bytes are local, so the buffer used
// by Refill is left as it was.
int GameSystem::GetRandomSeed() {
    std::array<std::uint8_t, 4> bytes{};
    engine::SecureRandom::Fill(bytes);
    return LittleEndian(bytes);
}

// Overwrites the shared buffer rb, on which every Next call draws.
std::int32_t GameSystem::Refill() {
    engine::SecureRandom::Fill(rb);
    return LittleEndian(rb);
}

int GameSystem::NonNegative(std::int32_t bits) {
    // The smallest value has no positive counterpart; it maps to 0, which keeps the draw
    // uniform (every result has exactly two sources).
    if (bits == std::numeric_limits<std::int32_t>::min()) return 0;
    // Negation cannot overflow here, as the one value without a positive counterpart was handled
    // above.
    return bits < 0 ? -bits : bits;
}

int GameSystem::Next() { return NonNegative(Refill()); }

int GameSystem::Next(int max) {
    if (max <= 0) {
        engine::Log::Error("GameSystem.Next: max " + std::to_string(max) + " is not above 0");
        return 0;
    }
    // The result lies in 0..max - 1.
    return static_cast<int>(Remainder(Refill(), max));
}

int GameSystem::Next(int min, int max) {
    if (max <= min) {
        engine::Log::Error("GameSystem.Next: max " + std::to_string(max) + " is not above min " + std::to_string(min));
        return min;
    }
    // Widened first, because the distance between two ints may not fit an int: from -2000000000 to
    // 2000000000 it is 4000000000.
    std::int64_t span = static_cast<std::int64_t>(max) - min;
    return static_cast<int>(min + Remainder(Refill(), span));
}

// Shows a panel under the parent, reusing a child whose pool tag matches before asking the pool
// for a new one. Without a parent it goes straight to the pool, and the result is null if the pool
// gives nothing.
engine::Node* GameSystem::OpenUi(engine::Node* _parent, const std::string& _path, bool _closeOther) {
    engine::Node* found = nullptr;
    if (_parent) {
        for (engine::Node* child : _parent->Children()) {
            const PoolTag* tag = child->GetComponent<PoolTag>();
            // A match is any tag path that contains _path, not only an equal one. Every matching
            // child is activated, and the last of them is returned.
            if (tag && tag->path.find(_path) != std::string::npos) {
                child->SetActive(true);
                found = child;
            } else if (_closeOther) {
                // This also hides children that carry no pool tag.
                child->SetActive(false);
            }
        }
    }
    if (found) {
        // Moved only after the loop, so the order of the children does not change while they are
        // walked.
        found->SetAsLastSibling();
        return found;
    }
    engine::Node* made = ObjectPool::Instance().Create(_path, _parent);
    if (made) made->SetActive(true);
    return made;
}

// The mouse's pointer id; a touch carries the platform's own.
constexpr int MousePointer = 0;

bool GameSystem::IsClickUIBtn(const std::vector<std::string>* ignoreTags) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return false;
    return IsClickUIBtn(world->GetService<engine::InputSystem>().PointerPosition(MousePointer), ignoreTags);
}

// True if any hit is a button that is not ignored, wherever it stands in the hit list; false
// without a world.
bool GameSystem::IsClickUIBtn(engine::Vec2 screenPoint, const std::vector<std::string>* ignoreTags) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return false;
    std::vector<engine::UiRaycastHit> hits = world->GetService<engine::EventSystem>().RaycastAll(screenPoint);
    // Drops hits without a target first, so the tag filter below can use Target unchecked.
    std::erase_if(hits, [](const engine::UiRaycastHit& hit) { return !hit.Target || !hit.Target->GetComponent<engine::Button>(); });
    if (ignoreTags && !hits.empty()) {
        std::erase_if(hits, [ignoreTags](const engine::UiRaycastHit& hit) {
            for (const std::string& tag : *ignoreTags) {
                if (hit.Target->CompareTag(tag)) return true;
            }
            return false;
        });
    }
    return !hits.empty();
}

void GameSystem::ChangeParticleColor(engine::ParticleSystem* particle, engine::Color color) {
    if (particle) particle->SetStartColor(color);
}

void GameSystem::DestoryChildren(engine::Node* trans) { Utils::DestoryChildren(trans); }

// Posts a message that carries only its type; without a message center it is dropped silently.
void GameSystem::SendMessage(const std::string& _type) {
    auto message = std::make_shared<s_message>();
    message->m_type = _type;
    if (MessageCenter* center = MessageCenter::Instance()) center->add_message(std::move(message));
}

} // namespace Frame
