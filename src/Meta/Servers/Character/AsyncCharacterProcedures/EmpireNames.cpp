/*
 * Turns an empire's name into its number by its position in a fixed table, and finds an empire's
 * value by translating the listed names in turn until one gives the number asked for.
 */
#include "Meta/Servers/Character/AsyncCharacterProcedures/EmpireNames.h"

#include "common/Debug/Validate.h"

#include <array>

namespace nAsyncCharacterProcedures {

int32_t EmpireOfName(const std::string& name)
{
    // The order is the numbering, so an entry must keep its place. The comparison is exact,
    // including case.
    static const std::array<const char*, 16> names = {"Vehlani", "Draketh",  "Sevrani", "Pardaxi", "Vessori",  "Ruvash",
                                                      "QEH",     "Tovashi",  "Marauth", "Monster", "Crysthen", "PXR",
                                                      "QYR",     "Ostrakai", "Nevra",   "Neutral"};
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return static_cast<int32_t>(i);
    QV_VALIDATE_TEXT(false, "0");
    return kUnknownEmpire;
}

int32_t EmpireDelta(const std::vector<std::string>& names, const std::vector<int32_t>& values, int32_t empire)
{
    // Stops at the shorter list, so a name without a value is ignored.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (EmpireOfName(names[i]) == empire)
            return values[i];
    return 0;
}

}  // namespace nAsyncCharacterProcedures
