#include "Meta/Servers/Values/ProcessState.h"

#include "Meta/Servers/Values/BaseTypeConverter.h"
#include "Meta/Servers/Values/ServerStats.h"
#include "Meta/Servers/Values/VQXThreadState.h"

namespace nMetaValues {

void ResetProcessState()
{
    tVQXThreadState::ResetInstance();
    tServerStats::ResetInstance();
    tBaseTypeConverter::ResetInstance();
}

}  // namespace nMetaValues
