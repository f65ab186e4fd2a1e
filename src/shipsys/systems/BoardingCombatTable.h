#pragma once
// The casualties a boarding fight inflicts: by the attacking parties (rows 1 to 10) and
// a die of six faces (0 to 5), in thirty-seconds of a party.
#include <array>
#include <cstdint>

constexpr std::array<std::array<int8_t, 6>, 10> BoardingCombatTable = {{
    {0, 0, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 1},
    {0, 1, 1, 1, 2, 2},
    {0, 1, 1, 2, 2, 2},
    {1, 1, 2, 2, 3, 3},
    {1, 1, 2, 2, 3, 4},
    {1, 1, 2, 3, 4, 4},
    {1, 2, 2, 3, 4, 5},
    {1, 2, 3, 4, 5, 5},
    {1, 2, 3, 4, 5, 6},
}};

// The casualties of parties (1 to 10) at a die; 0 outside the table.
constexpr int32_t BoardingCasualties(int32_t parties, int32_t die)
{
    if (parties < 1 || parties > 10 || die < 0 || die > 5)
        return 0;
    return BoardingCombatTable[static_cast<std::size_t>(parties - 1)][static_cast<std::size_t>(die)];
}
