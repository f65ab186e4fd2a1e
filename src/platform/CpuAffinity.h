#pragma once
// The processors the process may run on. The game pins itself to the first processor
// at start-up when the machine has several; results, never exceptions; what went wrong
// stays for this thread in CpuAffinityErrorText.
#include <cstdint>
#include <string>

namespace nPlatform {

// The number of processors the calling thread may run on now; 0 when it cannot be read.
int32_t AllowedCpuCount();

// Whether the calling thread may run on processor index; false when it cannot be read.
bool IsCpuAllowed(int32_t index);
// The lowest processor the calling thread may run on; -1 when it cannot be read.
int32_t FirstAllowedCpu();

// Restricts every thread of the process to the first processor it may use (processor 0
// unless an outside processor set leaves it out) when the machine has more than one
// online processor; on one processor it leaves the affinity as it is. False only when
// the change was needed and refused.
bool PinProcessToFirstCpu();

std::string CpuAffinityErrorText();

}  // namespace nPlatform
