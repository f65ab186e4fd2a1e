#pragma once
// Test support of the weapons' named-field streams: a system written with its header,
// and bytes read back into a system (its header, then its fields).
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nWeaponTest {

inline std::string Written(tIndividualShipSystem& system, uint32_t flags, uint32_t mode)
{
    tFieldStream stream(8192u);
    system.Stream(stream, flags | tIndividualShipSystem::kStreamHeader, tFieldStream::kWrite | mode);
    EXPECT_EQ(stream.GetDepth(), 0);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

inline void ReadInto(tIndividualShipSystem& system, const std::string& bytes, uint32_t flags, uint32_t mode)
{
    std::string copy = bytes;
    tFieldStream in(reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(copy.size()));
    in.SetWriteLength(static_cast<uint32_t>(copy.size()));
    const int32_t depth = in.GetDepth();
    ASSERT_EQ(ReadSystemHeader(in, flags, mode), system.GetUniqueID());
    system.ReadStream(in, flags);
    while (in.GetDepth() > depth)
        in.DecreaseDepth();
}

}  // namespace nWeaponTest
