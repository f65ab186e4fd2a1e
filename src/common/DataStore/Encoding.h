#pragma once
// The encoding of values on data streams, as stream operators:
//   integers, enumerations, floats   their width, least significant byte first
//   bool                             one byte, 1 or 0 (any non-zero reads as true)
//   std::string, tBuffer             u32 byte count, then the bytes
//   std::vector, std::list           u32 element count, then each element
//   std::map                         u32 entry count, then each key and its value
//   streamable objects               framed (WriteStreamable / ReadStreamable)
// Reading a container clears it first. A count is checked against the bytes left
// (count x the least size of an element) before any room is reserved.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace nDataStore {

template <class T>
concept tPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
concept tStreamableValue = std::is_base_of_v<tStreamable, T>;

// The fewest bytes one value of T takes on an input stream with its flags.
template <class T>
struct tLeastSize;

template <tPlainValue T>
struct tLeastSize<T> {
    static uint32_t Of(const tInput&) { return sizeof(T); }
};
template <>
struct tLeastSize<std::string> {
    static uint32_t Of(const tInput&) { return 4; }
};
template <>
struct tLeastSize<tBuffer> {
    static uint32_t Of(const tInput&) { return 4; }
};
template <class T>
struct tLeastSize<std::vector<T>> {
    static uint32_t Of(const tInput&) { return 4; }
};
template <class T>
struct tLeastSize<std::list<T>> {
    static uint32_t Of(const tInput&) { return 4; }
};
template <class K, class V>
struct tLeastSize<std::map<K, V>> {
    static uint32_t Of(const tInput&) { return 4; }
};
template <tStreamableValue T>
struct tLeastSize<T> {
    // The framing alone; a body may be empty.
    static uint32_t Of(const tInput& input)
    {
        return (input.TestFlag(tInput::kReadVersion) ? 1u : 0u) + (input.TestFlag(tInput::kReadClassCRC) ? 4u : 0u);
    }
};

// Plain values.
template <tPlainValue T>
tOutput& operator<<(tOutput& output, T value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return output.WriteU8(value ? 1 : 0);
    } else if constexpr (std::is_enum_v<T>) {
        return output << static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(sizeof(T) == 4 || sizeof(T) == 8);
        if constexpr (sizeof(T) == 4)
            return output.WriteU32(static_cast<float>(value));
        else
            return output.WriteU64(static_cast<double>(value));
    } else if constexpr (sizeof(T) == 1) {
        return output.WriteU8(static_cast<uint8_t>(value));
    } else if constexpr (sizeof(T) == 2) {
        return output.WriteU16(static_cast<uint16_t>(value));
    } else if constexpr (sizeof(T) == 4) {
        return output.WriteU32(static_cast<uint32_t>(value));
    } else {
        static_assert(sizeof(T) == 8);
        return output.WriteU64(static_cast<uint64_t>(value));
    }
}

template <tPlainValue T>
tInput& operator>>(tInput& input, T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return input.ReadBool(value);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        input >> raw;
        value = static_cast<T>(raw);
        return input;
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(sizeof(T) == 4 || sizeof(T) == 8);
        if constexpr (sizeof(T) == 4) {
            float raw = 0;
            input.BufferTransfer32(raw);
            value = raw;
        } else {
            double raw = 0;
            input.ReadU64(raw);
            value = static_cast<T>(raw);
        }
        return input;
    } else if constexpr (sizeof(T) == 1) {
        uint8_t raw = 0;
        input.ReadU8(raw);
        value = static_cast<T>(raw);
        return input;
    } else if constexpr (sizeof(T) == 2) {
        uint16_t raw = 0;
        input.ReadU16(raw);
        value = static_cast<T>(raw);
        return input;
    } else if constexpr (sizeof(T) == 4) {
        uint32_t raw = 0;
        input.BufferTransfer32(raw);
        value = static_cast<T>(raw);
        return input;
    } else {
        static_assert(sizeof(T) == 8);
        uint64_t raw = 0;
        input.ReadU64(raw);
        value = static_cast<T>(raw);
        return input;
    }
}

inline tOutput& operator<<(tOutput& output, const std::string& text)
{
    return output.WriteString(text);
}
inline tInput& operator>>(tInput& input, std::string& text)
{
    return input.ReadString(text);
}
inline tOutput& operator<<(tOutput& output, const char* text) = delete;  // write a std::string

inline tOutput& operator<<(tOutput& output, const tBuffer& buffer)
{
    return output.WriteBuffer(buffer);
}
inline tInput& operator>>(tInput& input, tBuffer& buffer)
{
    return input.ReadBuffer(buffer);
}

template <tStreamableValue T>
tOutput& operator<<(tOutput& output, const T& object)
{
    return WriteStreamable(output, object);
}
template <tStreamableValue T>
tInput& operator>>(tInput& input, T& object)
{
    return ReadStreamable(input, object);
}

// Sequences.
template <class T>
tOutput& WriteSequence(tOutput& output, const T& sequence)
{
    output.WriteU32(static_cast<uint32_t>(sequence.size()));
    for (const auto& element : sequence)
        output << element;
    return output;
}

template <class T>
tInput& ReadSequence(tInput& input, T& sequence)
{
    using tElement = typename T::value_type;
    sequence.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    const uint32_t least = tLeastSize<tElement>::Of(input);
    input.CheckCount(count, least);
    if constexpr (requires { sequence.reserve(count); })
        sequence.reserve(least > 0 ? count : std::min(count, input.Remaining()));
    // Each element is read in its place: a copy may stamp what it copies (a character's
    // log-on time).
    for (uint32_t i = 0; i < count; ++i) {
        sequence.emplace_back();
        try {
            input >> sequence.back();
        } catch (...) {
            sequence.pop_back();  // the sequence keeps the elements read whole
            throw;
        }
    }
    return input;
}

template <class T>
tOutput& operator<<(tOutput& output, const std::vector<T>& sequence)
{
    return WriteSequence(output, sequence);
}
template <class T>
tInput& operator>>(tInput& input, std::vector<T>& sequence)
{
    return ReadSequence(input, sequence);
}
template <class T>
tOutput& operator<<(tOutput& output, const std::list<T>& sequence)
{
    return WriteSequence(output, sequence);
}
template <class T>
tInput& operator>>(tInput& input, std::list<T>& sequence)
{
    return ReadSequence(input, sequence);
}

template <class K, class V>
tOutput& operator<<(tOutput& output, const std::map<K, V>& map)
{
    output.WriteU32(static_cast<uint32_t>(map.size()));
    for (const auto& [key, value] : map)
        output << key << value;
    return output;
}

template <class K, class V>
tInput& operator>>(tInput& input, std::map<K, V>& map)
{
    map.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    input.CheckCount(count, tLeastSize<K>::Of(input) + tLeastSize<V>::Of(input));
    for (uint32_t i = 0; i < count; ++i) {
        K key{};
        V value{};
        input >> key >> value;
        map[std::move(key)] = std::move(value);
    }
    return input;
}

}  // namespace nDataStore
