#pragma once
// For the tests and the record node: the characters' stamp clock held at one time, so
// that records copied or read at different moments stream alike, in one process or
// across two.
#include "Meta/MetaDatabase/ServCharacter.h"

#include <cstdint>

namespace nRecordTest {

inline constexpr uint32_t kStampTime = 0x5A0B1C2Du;

inline uint32_t FixedStampTime()
{
    return kStampTime;
}

inline void PinStampClock()
{
    tServCharacter::SetStampClock(&FixedStampTime);
}

}  // namespace nRecordTest
