#pragma once
// A server setting of the moves read at its use, the given value when it is missing.
#include "common/DataStore/SettingsInstances.h"

#include <cstdint>

namespace nAsyncDatabaseProcedure {

inline int32_t MoveSetting(const char* key, int32_t missing)
{
    int32_t value = missing;
    tServerSettings::Instance()->GetInt(key, &value);
    return value;
}

}  // namespace nAsyncDatabaseProcedure
