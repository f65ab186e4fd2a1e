#pragma once
// A signed count kept behind its accessors (value, set, increment, decrement, add,
// subtract), so that every change to it goes through one place.
#include <cstdint>

class tGuardedCount {
public:
    constexpr tGuardedCount() = default;
    constexpr explicit tGuardedCount(int32_t value) : fValue(value) {}

    constexpr int32_t Get() const { return fValue; }
    constexpr void Set(int32_t value) { fValue = value; }
    constexpr void Increment() { ++fValue; }
    constexpr void Decrement() { --fValue; }
    constexpr void Add(int32_t amount) { fValue += amount; }
    constexpr void Subtract(int32_t amount) { fValue -= amount; }

private:
    int32_t fValue = 0;
};
