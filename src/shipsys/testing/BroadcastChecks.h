#pragma once
// Test support: two copies of one ship's set compared in the fields a broadcast carries,
// system by system (by unique id, members included).
#include "common/DataStore/FieldStream.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace nShipSysTest {

// Calls check for every system of both sets alike.
inline void ForEachPair(tShipSystemsExt& a, tShipSystemsExt& b,
                        const std::function<void(tIndividualShipSystem&, tIndividualShipSystem&)>& check)
{
    const std::function<void(tIndividualShipSystemList*)> walk = [&](tIndividualShipSystemList* list) {
        for (tIndividualShipSystem* system = list->First(); system != nullptr;
             system = tIndividualShipSystemList::Next(system)) {
            tIndividualShipSystem* other = b.GetSystemList()->FindSystemByUniqueID(system->GetUniqueID());
            ASSERT_NE(other, nullptr) << system->GetUniqueID();
            check(*system, *other);
            if (system->GetSubSystems() != nullptr)
                walk(system->GetSubSystems());
        }
    };
    walk(a.GetSystemList());
}

// The fields of the health broadcast.
inline void ExpectHealthEqual(tShipSystemsExt& a, tShipSystemsExt& b)
{
    ForEachPair(a, b, [](tIndividualShipSystem& x, tIndividualShipSystem& y) {
        EXPECT_EQ(x.GetHealth(), y.GetHealth()) << x.GetUniqueID();
    });
    EXPECT_EQ(a.HealthValue()->GetFloatValue(), b.HealthValue()->GetFloatValue());
}

// The fields of the changes broadcast.
inline void ExpectStateEqual(tShipSystemsExt& a, tShipSystemsExt& b)
{
    ForEachPair(a, b, [](tIndividualShipSystem& x, tIndividualShipSystem& y) {
        EXPECT_EQ(x.GetHealth(), y.GetHealth()) << x.GetUniqueID();
        EXPECT_EQ(x.IsOnLine(), y.IsOnLine()) << x.GetUniqueID();
        EXPECT_EQ(x.GetCharge(), y.GetCharge()) << x.GetUniqueID();
    });
}

// The ids of the system records an internals message carries, read as a receiver reads
// them into reader, a set of the same row that stands for no machine.
inline std::vector<int32_t> CarriedSystemIDs(const tNetMsg_kUpdateInternals& message, tShipSystemsExt& reader)
{
    std::array<uint8_t, sizeof(message.fInternals.fBytes)> bytes{};
    const uint32_t size = std::min<uint32_t>(message.fInternals.fSize, static_cast<uint32_t>(bytes.size()));
    std::copy_n(message.fInternals.fBytes, size, bytes.begin());
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(size);
    const uint32_t mode = (message.fFlags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
    std::vector<int32_t> ids;
    while (stream.GetReadPosition() < stream.GetWritePosition()) {
        const uint8_t* start = stream.GetReadPosition();
        const int32_t id = ReadSystemHeader(stream, message.fFlags, mode);
        if (id == tShipSystemsExt::kSetRecordID) {
            reader.Stream(stream, message.fFlags, mode);
        } else {
            tIndividualShipSystem* system = reader.GetSystemList()->FindSystemByUniqueID(id);
            if (system == nullptr)
                break;
            system->ReadStream(stream, message.fFlags);
            ids.push_back(id);
        }
        stream.ResetDepth();
        if (stream.GetReadPosition() == start)
            break;
    }
    return ids;
}

// The systems the message carries equal on both copies: health, and for the changes
// broadcast also the on-line state and charge.
inline void ExpectCarriedEqual(tShipSystemsExt& a, tShipSystemsExt& b, const tNetMsg_kUpdateInternals& message,
                               tShipSystemsExt& reader)
{
    const bool changes = (message.fFlags & tIndividualShipSystem::kStreamChanges) != 0;
    for (const int32_t id : CarriedSystemIDs(message, reader)) {
        tIndividualShipSystem* x = a.GetSystemList()->FindSystemByUniqueID(id);
        tIndividualShipSystem* y = b.GetSystemList()->FindSystemByUniqueID(id);
        ASSERT_NE(x, nullptr) << id;
        ASSERT_NE(y, nullptr) << id;
        EXPECT_EQ(x->GetHealth(), y->GetHealth()) << id;
        if (changes) {
            EXPECT_EQ(x->IsOnLine(), y->IsOnLine()) << id;
            EXPECT_EQ(x->GetCharge(), y->GetCharge()) << id;
        }
    }
}

}  // namespace nShipSysTest
