/*
 * Draws numbers from three sources: a generator its caller owns, one process-wide stream, and the
 * operating system. Integer ranges go through Below, which redraws rather than favour some values,
 * and floats are built from the high bits of a draw. The shared stream seeds itself from the
 * system on first use unless InitState came earlier, and a default-made RandomGenerator takes one
 * draw from it as its seed. Each draw advances its stream, so adding, dropping or reordering a
 * draw changes every result after it.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"

#if defined(__EMSCRIPTEN__)
#include <unistd.h>
#elif defined(__linux__)
#include <sys/random.h>
#endif

namespace engine {

namespace {

// Unbiased draw from [0, span) by rejecting the top partial block of the 32-bit range.
std::uint32_t Below(std::mt19937& bits, std::uint64_t span) {
    // Also keeps a span of 0 away from the modulo below. No draw is taken, so the stream does not
    // advance.
    if (span <= 1) return 0;
    const std::uint64_t range = std::uint64_t{1} << 32;
    // For span 10, 2^32 leaves a remainder of 6, so limit is 4294967290 and the six highest draws
    // are refused; each result from 0 to 9 then has equally many draws behind it.
    const std::uint64_t limit = range - range % span;
    for (;;) {
        std::uint64_t x = bits();
        if (x < limit) return static_cast<std::uint32_t>(x % span);
    }
}

int BetweenChecked(std::mt19937& bits, int min, int maxExclusive, const char* who) {
    if (maxExclusive < min) {
        Log::Error(std::string(who) + ": empty range [" + std::to_string(min) + ", " + std::to_string(maxExclusive) + ")");
        return min;
    }
    // Widened before subtracting: -2000000000 to 2000000000 is a span of 4000000000, too large for
    // int but within the 32 bits Below can cover.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + Below(bits, span));
}

// 24 bits, so every value is exact in a float; divided by 2^24 - 1 to reach 1 itself.
float UnitClosed(std::mt19937& bits) { return static_cast<float>(bits() >> 8) / 16777215.0f; }

float SignedUnit(std::mt19937& bits) { return UnitClosed(bits) * 2.0f - 1.0f; }

// Rejection sampling: only comparisons and sqrt, which are exact on every platform.
Vec3 InSphere(std::mt19937& bits) {
    for (;;) {
        // Braces evaluate left to right, so x, y and z take their draws in that order; constructor
        // parentheses would leave the order to the compiler.
        Vec3 p{SignedUnit(bits), SignedUnit(bits), SignedUnit(bits)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

struct SharedStream {
    std::mt19937 bits;
    bool seeded = false;
};

SharedStream& Shared() {
    // Built on first use, so code that runs during static initialisation can draw from it too.
    static SharedStream stream;
    return stream;
}

std::mt19937& SharedBits() {
    SharedStream& s = Shared();
    if (!s.seeded) {
        // Unseeded runs differ from each other; the headless host calls InitState first.
        s.bits.seed(static_cast<std::uint32_t>(SecureRandom::UInt64()));
        s.seeded = true;
    }
    return s.bits;
}

} // namespace

RandomGenerator::RandomGenerator() : bits(Random::UInt32()) {}
RandomGenerator::RandomGenerator(std::uint32_t seed) : bits(seed) {}

void RandomGenerator::Seed(std::uint32_t seed) { bits.seed(seed); }

// The span is 2147483647, so the largest result is one below the largest int.
int RandomGenerator::Next() { return static_cast<int>(Below(bits, static_cast<std::uint64_t>(std::numeric_limits<int>::max()))); }

int RandomGenerator::Next(int maxExclusive) {
    if (maxExclusive < 0) {
        Log::Error("RandomGenerator::Next: negative bound " + std::to_string(maxExclusive));
        return 0;
    }
    return static_cast<int>(Below(bits, static_cast<std::uint64_t>(maxExclusive)));
}

int RandomGenerator::Next(int min, int maxExclusive) { return BetweenChecked(bits, min, maxExclusive, "RandomGenerator::Next"); }

double RandomGenerator::NextDouble() {
    // 53 bits from two draws: every double in [0, 1) on a 2^-53 grid.
    const std::uint64_t high = bits() >> 5;
    // 27 high bits and 26 low bits make the 53. Separate statements fix which draw supplies which
    // part.
    const std::uint64_t low = bits() >> 6;
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

// The largest result is 16777215 / 16777216, which a float holds exactly, so rounding cannot lift
// it to 1.
float RandomGenerator::NextFloat() { return static_cast<float>(bits() >> 8) * (1.0f / 16777216.0f); }

std::uint32_t RandomGenerator::NextUInt32() { return static_cast<std::uint32_t>(bits()); }

void Random::InitState(std::uint32_t seed) {
    SharedStream& s = Shared();
    // Restarts the shared stream only; generators already made from it keep their own state.
    s.bits.seed(seed);
    s.seeded = true;
}

int Random::Range(int min, int maxExclusive) { return BetweenChecked(SharedBits(), min, maxExclusive, "Random::Range"); }

float Random::Range(float min, float max) {
    const float t = UnitClosed(SharedBits());
    // The two ends are returned exactly rather than through rounding.
    if (t >= 1.0f) return max;
    // For 2 to 6, a t of 0.25 gives 3.
    return min + (max - min) * t;
}

float Random::Value() { return UnitClosed(SharedBits()); }

Vec3 Random::InsideUnitSphere() { return InSphere(SharedBits()); }

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 p = InSphere(SharedBits());
        const float lengthSquared = glm::dot(p, p);
        // Near the centre the direction is poorly defined; draw again.
        if (lengthSquared > 1e-6f) return p / std::sqrt(lengthSquared);
    }
}

Vec2 Random::InsideUnitCircle() {
    std::mt19937& bits = SharedBits();
    for (;;) {
        Vec2 p{SignedUnit(bits), SignedUnit(bits)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

std::uint32_t Random::UInt32() { return static_cast<std::uint32_t>(SharedBits()()); }

bool SecureRandom::Fill(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
#if defined(__EMSCRIPTEN__)
    while (done < bytes.size()) {
        // getentropy serves at most 256 bytes a call.
        const std::size_t chunk = std::min<std::size_t>(256, bytes.size() - done);
        if (getentropy(bytes.data() + done, chunk) != 0) break;
        done += chunk;
    }
#elif defined(__linux__)
    while (done < bytes.size()) {
        // May deliver fewer bytes than asked, hence the loop and the running offset.
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
#else
#error "SecureRandom needs a system source on this platform"
#endif
    if (done == bytes.size()) return true;
    // Saved first, since the calls below may overwrite errno.
    const int error = errno;
    // Wipes whatever part was already filled, so a failure does not leave a half-random buffer.
    std::memset(bytes.data(), 0, bytes.size());
    Log::Error(std::string("SecureRandom: the system random source failed: ") + std::strerror(error));
    return false;
}

std::uint64_t SecureRandom::UInt64() {
    std::uint8_t buffer[8];
    Fill(buffer);
    std::uint64_t value = 0;
    // Byte 7 goes in first and ends up highest, so the value does not depend on the machine's byte
    // order.
    for (int i = 7; i >= 0; --i) value = (value << 8) | buffer[i];
    return value;
}

} // namespace engine
