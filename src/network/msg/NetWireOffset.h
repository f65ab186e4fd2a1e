#pragma once
// Where a member of a message class lies on the wire, found in the class's field table
// (NetField.h). Code that reads one field of a body it does not decode, as the sender
// rules do, takes the field's offset here rather than counting the bytes before it.
#include "network/msg/NetField.h"

#include <cstddef>
#include <cstdint>

// The wire offset of the table's field whose member starts at byte memberOffset of the
// message: the wire widths of the fields before it, summed. -1 when no field of the table
// starts there or one of variable width (a text, string or buffer) precedes it.
int32_t NetWireOffsetIn(const tNetField* table, std::size_t memberOffset);

// The wire offset of a member of message class C (as NetWireOffsetIn answers).
template <class C, class M>
int32_t NetWireOffsetOf(M C::*member)
{
    const C prototype{};
    const auto* base = reinterpret_cast<const unsigned char*>(&prototype);
    const auto* at = reinterpret_cast<const unsigned char*>(&(prototype.*member));
    return NetWireOffsetIn(C::mGetFieldTable(), static_cast<std::size_t>(at - base));
}
