#pragma once
// A fingerprint of a run's state, so two runs can be compared with one value.
//
// The function is FNV-1a 64 (offset basis 0xcbf29ce484222325, prime 0x100000001b3) over bytes fed
// in the order the caller adds values: a float as the 4 bytes of its IEEE-754 bits, a double as
// the 8 bytes of its bits, an integer as its 8 bytes (two's complement), each least significant
// byte first whatever the machine, so the same state gives the same hash everywhere. Raw bits
// mean −0 and +0 differ, as do two NaNs with other payloads: it tells bit-identical states
// apart, not nearly equal ones.

#include <bit>
#include <cstdint>
#include <string>

namespace engine {

class StateHash {
public:
    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    void addByte(std::uint8_t byte) {
        value_ ^= byte;
        value_ *= kPrime;
    }
    void add(float f) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i) addByte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void add(double d) { add(std::bit_cast<std::uint64_t>(d)); }
    void add(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) addByte(static_cast<std::uint8_t>(n >> (8 * i)));
    }
    void add(std::int64_t n) { add(static_cast<std::uint64_t>(n)); }

    std::uint64_t value() const { return value_; }
    /// The value as 16 lower-case hex digits.
    std::string hex() const { return toHex(value_); }
    static std::string toHex(std::uint64_t v) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string s(16, '0');
        for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 0xf];
        return s;
    }

private:
    std::uint64_t value_ = kOffsetBasis;  ///< the hash of what was added so far
};

}  // namespace engine
