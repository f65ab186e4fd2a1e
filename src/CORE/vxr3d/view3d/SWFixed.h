#pragma once
// The software rasteriser's 13.19 fixed point: a signed 32-bit value holding value × 2^19.
// Conversions add a bias to a double so that its last mantissa bit weighs 2^-19 (or 1),
// then take the low 32 bits of the representation: round to nearest, ties to even, the
// same on every machine (the build keeps -ffp-contract=off and no fast-math). The bits are
// read with memcpy, never through a union or a pointer cast.
#include <cstdint>
#include <cstring>

namespace nSWFixed {

constexpr int32_t kFracBits = 19;
constexpr int32_t kOne = 1 << kFracBits;
constexpr int32_t kFracMask = kOne - 1;

// 3 × 2^32: the last mantissa bit of the sum weighs 2^-19.
constexpr double kFixBias = 12884901888.0;
// 1.5 × 2^52: the last mantissa bit of the sum weighs 1.
constexpr double kIntBias = 6755399441055744.0;
// 1.5 × 2^23 as a float: the last mantissa bit weighs 1.
constexpr float kFloatIntBias = 12582912.0f;

inline int32_t LowWord(double biased)
{
    uint64_t bits;
    std::memcpy(&bits, &biased, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// value as 13.19, rounded to nearest (ties to even).
inline int32_t ToFix(double value)
{
    return LowWord(value + kFixBias);
}

// The 13.19 product of two 13.19 values, rounded to nearest.
inline int32_t FixMul(int32_t a, int32_t b)
{
    const double product = static_cast<double>(a) * static_cast<double>(b) * (1.0 / kOne);
    return LowWord(product + kIntBias);
}

// The quotient of two 13.19 values as 13.19.
inline int32_t FixDiv(int32_t a, int32_t b)
{
    return ToFix(static_cast<double>(a) / static_cast<double>(b));
}

// a + b wrapping around (texture coordinates tile, so they may run past the range).
inline int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The smallest integer not below v.
inline int32_t Ceil19(int32_t v)
{
    return static_cast<int32_t>((static_cast<int64_t>(v) + kFracMask) >> kFracBits);
}

// A float biased by 1.5 × 2^23: its low 16 bits as a signed integer.
inline int32_t BiasedFloatToInt(float biased)
{
    uint32_t bits;
    std::memcpy(&bits, &biased, sizeof bits);
    return static_cast<int16_t>(static_cast<uint16_t>(bits));
}

}  // namespace nSWFixed
