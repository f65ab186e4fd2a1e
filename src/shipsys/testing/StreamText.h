#pragma once
// Test support: what a system's stream writes, with its header, under the flags in the
// mode (the write bit added), as a string of the written bytes.
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>
#include <string>

namespace nShipSysTest {

inline std::string Written(tIndividualShipSystem& system, uint32_t flags, uint32_t mode)
{
    tFieldStream stream(16384u);
    system.Stream(stream, flags | tIndividualShipSystem::kStreamHeader, tFieldStream::kWrite | mode);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

}  // namespace nShipSysTest
