/*
 * Folds values byte by byte into a running 64-bit number, where each step depends on all before
 * it, so the order of calls matters. Numbers and vectors are reduced to 32-bit words that end in
 * the uint32_t overload; text feeds its bytes in directly.
 */
#pragma once
// The world-state hash's accumulator: 64-bit FNV-1a over little-endian words.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <string_view>

class tWorldHasher {
public:
    void Add(uint32_t word)
    {
        // Shifting takes the low byte first on any machine: 0x01020304 goes in as 04, 03, 02, 01.
        for (int i = 0; i < 4; ++i) {
            fValue ^= (word >> (8 * i)) & 0xFFu;
            fValue *= 0x100000001B3ull;
        }
    }
    void Add(int32_t word) { Add(static_cast<uint32_t>(word)); }
    void Add(float value)
    {
        uint32_t bits = 0;
        // Bits are hashed, not values: 0.0f and -0.0f compare equal but hash differently.
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(static_cast<uint32_t>(bits));
        Add(static_cast<uint32_t>(bits >> 32));
    }
    void Add(bool value) { Add(static_cast<uint32_t>(value ? 1 : 0)); }
    void Add(const tVector3& v)
    {
        Add(v.fX);
        Add(v.fY);
        Add(v.fZ);
    }
    // The length, then the bytes.
    void Add(std::string_view text)
    {
        // The length keeps "ab" then "c" apart from "a" then "bc".
        Add(static_cast<uint32_t>(text.size()));
        for (char c : text) {
            fValue ^= static_cast<uint8_t>(c);
            fValue *= 0x100000001B3ull;
        }
    }
    uint64_t Value() const { return fValue; }

private:
    uint64_t fValue = 0xCBF29CE484222325ull;
};
