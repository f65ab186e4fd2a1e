#pragma once
// Empire names as the settings write them ("Vehlani" 0 ... "Neutral" 15), and the
// starting ship's value delta of an empire from the names and values of
// "Ship/StartingShip/EmpireDeltas": the value beside the first name of that empire, 0
// when there is none. A name outside the table is reported and counts as -2.
#include <cstdint>
#include <string>
#include <vector>

namespace nAsyncCharacterProcedures {

inline constexpr int32_t kUnknownEmpire = -2;

int32_t EmpireOfName(const std::string& name);
int32_t EmpireDelta(const std::vector<std::string>& names, const std::vector<int32_t>& values, int32_t empire);

}  // namespace nAsyncCharacterProcedures
