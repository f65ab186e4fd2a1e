#pragma once
// The damage tables of the Lumenar banks: for each kind the upper bounds of its range
// brackets and, per die value 1 to 6, the damage of a shot into each bracket. Lumenar 3
// and Lumenar G share one table.
#include <array>
#include <cstddef>
#include <cstdint>

namespace nLumenar {

inline constexpr int32_t kMaxBrackets = 13;
inline constexpr int32_t kDieFaces = 6;

struct tDamageTable {
    int32_t fCount = 0;
    std::array<float, kMaxBrackets> fBounds{};
    // [die - 1][bracket]
    std::array<std::array<int8_t, kMaxBrackets>, kDieFaces> fDamage{};
    // Each bracket's damage summed over the six dice (WithColumnSums).
    std::array<int32_t, kMaxBrackets> fColumnSums{};

    // The damage of the entry; 0 outside the table.
    int32_t Entry(int32_t die, int32_t bracket) const;
};

// The table with its column sums worked out.
constexpr tDamageTable WithColumnSums(tDamageTable table)
{
    for (const auto& row : table.fDamage)
        for (std::size_t bracket = 0; bracket < row.size(); ++bracket)
            table.fColumnSums[bracket] += row[bracket];
    return table;
}

const tDamageTable& Lumenar1Table();
const tDamageTable& Lumenar2Table();
const tDamageTable& Lumenar3Table();
const tDamageTable& Lumenar4Table();
// The table of a weapon type 6 to 10; null for another type.
const tDamageTable* TableOfWeaponType(int32_t weaponType);

// The damage of a shot with that die at that range: the first bracket whose bound lies
// above the range, moved one bracket farther for each point of the die above 6. 0 when
// no bracket holds the range or the die moves it past the last; a die below 1 counts
// as 1.
int32_t LookUpDamage(const tDamageTable& table, int32_t die, int32_t range);

}  // namespace nLumenar
