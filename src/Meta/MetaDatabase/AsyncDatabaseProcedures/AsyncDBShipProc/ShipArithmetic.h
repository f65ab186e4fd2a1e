#pragma once
// The conversions of the ship economy: toward zero into a signed 32-bit count,
// saturated at its ends, NaN giving 0.
#include "Meta/MetaDatabase/RecordForm.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace nAsyncDatabaseProcedure {

inline int32_t Truncated(double value)
{
    return nRecordForm::TruncToInt32(value);
}

// Toward zero into 64 bits, saturated, NaN giving 0.
inline int64_t Truncated64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// The prestige as the unsigned count it is.
inline uint32_t PrestigeOf(int32_t stored)
{
    return static_cast<uint32_t>(stored);
}

}  // namespace nAsyncDatabaseProcedure
