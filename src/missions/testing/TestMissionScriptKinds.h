#pragma once
// The command kinds by which the missions' test plug-ins report to their tests: no
// primitive has them.
#include <cstdint>

namespace nTestMissionScript {
// fText: the slots called so far, in order, separated by spaces.
inline constexpr int32_t kReportKind = 0x7FFF0001;
// fInt[0]: the roll of the random callback when the mission began.
inline constexpr int32_t kBeganKind = 0x7FFF0002;
}  // namespace nTestMissionScript
