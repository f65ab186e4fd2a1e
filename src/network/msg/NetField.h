#pragma once
// Field tables of the battle messages. A message class is a record of fixed-width
// members with one static table of entries (type code, member offset, capacity), in
// wire order and ended by an entry of code 0. The serializer (NetMsg.h) walks the table;
// no class carries streaming code of its own.
//
// Type codes: 1, 2, 4, 8 raw values of that many bytes (little-endian on the wire,
// floating-point values as their IEEE bytes); 12 three 32-bit words (a tVector3);
// -1 a tString; -2 a char array holding a zero-terminated text; -3 a tNetByteBuffer;
// any other negative -k a raw block of k bytes. Other positive codes are not streamable.
// The capacity is the array size of a -2 member and the storage size of a -3 member;
// it is no part of the wire form.
//
// NetFieldTable<tClass>(NetField<code>(&tClass::fMember), ...) builds a table and checks
// at compile time that each code fits its member. Offsets are measured on a constructed
// object, so classes holding a tString (which is not standard-layout) work alike.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/String/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

enum : int16_t {
    kNetCodeEnd = 0,
    kNetCodeByte = 1,
    kNetCodeWord = 2,
    kNetCodeLong = 4,
    kNetCodeDouble = 8,
    kNetCodeVector = 12,
    kNetCodeString = -1,
    kNetCodeText = -2,
    kNetCodeBuffer = -3,
};

struct tNetField {
    int16_t fCode = kNetCodeEnd;
    uint16_t fOffset = 0;
    uint16_t fCapacity = 0;
};

// A byte buffer over storage inside the message: fSize bytes of fBytes are in use.
template <std::size_t kCapacity>
struct tNetByteBuffer {
    uint32_t fSize = 0;
    uint8_t fBytes[kCapacity] = {};

    static constexpr std::size_t kBytesOffset = 4;
};

// The bytes of any tNetByteBuffer start at the same place, so the serializer needs only
// the member's offset and its capacity.
static_assert(offsetof(tNetByteBuffer<1>, fBytes) == tNetByteBuffer<1>::kBytesOffset);
static_assert(offsetof(tNetByteBuffer<480>, fBytes) == tNetByteBuffer<480>::kBytesOffset);
static_assert(sizeof(tVector3) == 12 && std::is_standard_layout_v<tVector3>);

namespace nNetFieldDetail {

template <class M>
struct tBufferCapacity : std::integral_constant<std::size_t, 0> {
};
template <std::size_t N>
struct tBufferCapacity<tNetByteBuffer<N>> : std::integral_constant<std::size_t, N> {
};

template <int16_t kCode, class M>
constexpr bool FitsMember()
{
    if constexpr (kCode == kNetCodeString)
        return std::is_same_v<M, tString>;
    else if constexpr (kCode == kNetCodeText)
        return std::is_array_v<M> && std::is_same_v<std::remove_extent_t<M>, char> && std::extent_v<M> >= 1;
    else if constexpr (kCode == kNetCodeBuffer)
        return tBufferCapacity<M>::value > 0;
    else if constexpr (kCode == kNetCodeVector)
        return std::is_same_v<M, tVector3>;
    else if constexpr (kCode == kNetCodeByte || kCode == kNetCodeWord || kCode == kNetCodeLong ||
                       kCode == kNetCodeDouble)
        return std::is_arithmetic_v<M> && sizeof(M) == static_cast<std::size_t>(kCode);
    else if constexpr (kCode < 0)
        return std::is_trivially_copyable_v<M> && sizeof(M) == static_cast<std::size_t>(-kCode);
    else
        return false;
}

template <int16_t kCode, class M>
constexpr uint16_t CapacityOf()
{
    if constexpr (kCode == kNetCodeText)
        return static_cast<uint16_t>(std::extent_v<M>);
    else if constexpr (kCode == kNetCodeBuffer)
        return static_cast<uint16_t>(tBufferCapacity<M>::value);
    else
        return 0;
}

}  // namespace nNetFieldDetail

// One entry of a table under construction: the code and the member it moves (for an
// array member of values, one element of it).
template <int16_t kCode, class C, class M>
struct tNetFieldSpec {
    M C::*fMember;
    uint16_t fElementOffset = 0;
};

template <int16_t kCode, class C, class M>
constexpr tNetFieldSpec<kCode, C, M> NetField(M C::*member)
{
    static_assert(nNetFieldDetail::FitsMember<kCode, M>(), "type code does not fit the member");
    return {member, 0};
}

// Element index of the array member.
template <int16_t kCode, class C, class E, std::size_t N>
constexpr tNetFieldSpec<kCode, C, E[N]> NetFieldElement(E (C::*member)[N], std::size_t index)
{
    static_assert(nNetFieldDetail::FitsMember<kCode, E>(), "type code does not fit the element");
    return {member, static_cast<uint16_t>(index < N ? index * sizeof(E) : 0)};
}

// The table of class C with its terminator.
template <class C, int16_t... kCodes, class... M>
std::array<tNetField, sizeof...(M) + 1> NetFieldTable(tNetFieldSpec<kCodes, C, M>... specs)
{
    static_assert(sizeof(C) <= UINT16_MAX, "member offsets are 16-bit");
    const C prototype{};
    const auto* base = reinterpret_cast<const unsigned char*>(&prototype);
    const auto offsetOf = [base, &prototype](const auto& spec) {
        return static_cast<uint16_t>(reinterpret_cast<const unsigned char*>(&(prototype.*spec.fMember)) - base +
                                     spec.fElementOffset);
    };
    return {tNetField{kCodes, offsetOf(specs), nNetFieldDetail::CapacityOf<kCodes, M>()}..., tNetField{}};
}
