/*
 * Holds the damage tables of the Lumenar weapons as compile-time constants and finds the damage of
 * a shot in them. A caller gets a table by its accessor or by weapon type and passes it to
 * LookUpDamage, which turns the range into a bracket, turns a die above 6 into extra brackets and
 * reads the result through Entry. Nothing here changes after start-up, so the references and
 * pointers handed out stay valid for the whole program.
 */
#include "weapons/LumenarTables.h"

namespace nLumenar {

namespace {

// The braces give the bracket count, the upper bounds and one row for each die. WithColumnSums
// adds up the columns; the first one is 9 + 8 + 7 + 6 + 5 + 4 = 39.
constexpr tDamageTable kLumenar1 = WithColumnSums({
    11,
    {10, 20, 30, 40, 50, 60, 90, 160, 260, 510, 760},
    {{
        {9, 8, 7, 6, 5, 5, 4, 3, 2, 1, 1},
        {8, 7, 6, 5, 5, 4, 3, 2, 1, 1, 0},
        {7, 5, 5, 4, 4, 4, 3, 1, 0, 0, 0},
        {6, 4, 4, 4, 4, 3, 2, 0, 0, 0, 0},
        {5, 4, 4, 4, 3, 3, 1, 0, 0, 0, 0},
        {4, 4, 3, 3, 2, 2, 0, 0, 0, 0, 0},
    }},
});

// Only 8 of the 13 places are used. The rest stay zero, and fCount keeps the lookups out of them.
constexpr tDamageTable kLumenar2 = WithColumnSums({
    8,
    {10, 20, 30, 40, 90, 160, 310, 510},
    {{
        {6, 5, 5, 4, 3, 2, 1, 1},
        {6, 5, 4, 4, 2, 1, 1, 0},
        {6, 4, 4, 4, 1, 1, 0, 0},
        {5, 4, 4, 3, 1, 0, 0, 0},
        {5, 4, 3, 3, 0, 0, 0, 0},
        {5, 3, 3, 3, 0, 0, 0, 0},
    }},
});

// Whole ranges from 20 to 29 all fall in the third bracket, and 30 is outside the table.
// LookUpDamage gets to the last three brackets only by a die above 6.
constexpr tDamageTable kLumenar3 = WithColumnSums({
    6,
    {10.0f, 20.0f, 29.97f, 29.98f, 29.99f, 30.0f},
    {{
        {4, 4, 4, 3, 1, 1},
        {4, 4, 4, 2, 1, 0},
        {4, 4, 4, 1, 0, 0},
        {4, 4, 3, 0, 0, 0},
        {4, 3, 2, 0, 0, 0},
        {3, 3, 1, 0, 0, 0},
    }},
});

constexpr tDamageTable kLumenar4 = WithColumnSums({
    13,
    {40, 60, 70, 80, 90, 100, 110, 140, 180, 260, 410, 710, 1010},
    {{
        {20, 20, 20, 15, 12, 10, 8, 6, 5, 4, 3, 2, 1},
        {20, 20, 15, 12, 11, 9, 8, 6, 4, 3, 2, 1, 0},
        {20, 15, 12, 11, 10, 8, 7, 5, 4, 2, 1, 0, 0},
        {20, 15, 11, 10, 9, 8, 6, 4, 3, 1, 0, 0, 0},
        {15, 12, 10, 9, 8, 7, 5, 3, 2, 0, 0, 0, 0},
        {15, 10, 9, 8, 7, 6, 5, 3, 1, 0, 0, 0, 0},
    }},
});

}  // namespace

int32_t tDamageTable::Entry(int32_t die, int32_t bracket) const
{
    // The checks come before the casts, since a negative value would turn into a huge index.
    if (die < 1 || die > kDieFaces || bracket < 0 || bracket >= fCount)
        return 0;
    return fDamage[static_cast<std::size_t>(die - 1)][static_cast<std::size_t>(bracket)];
}

const tDamageTable& Lumenar1Table()
{
    return kLumenar1;
}

const tDamageTable& Lumenar2Table()
{
    return kLumenar2;
}

const tDamageTable& Lumenar3Table()
{
    return kLumenar3;
}

const tDamageTable& Lumenar4Table()
{
    return kLumenar4;
}

const tDamageTable* TableOfWeaponType(int32_t weaponType)
{
    switch (weaponType) {
    case 6:
        return &kLumenar1;
    case 7:
        return &kLumenar2;
    case 8:
    case 10:
        return &kLumenar3;
    case 9:
        return &kLumenar4;
    default:
        return nullptr;
    }
}

int32_t LookUpDamage(const tDamageTable& table, int32_t die, int32_t range)
{
    int32_t column = 0;
    // A range equal to a bound belongs to the next bracket: 10 in the Lumenar 1 table gives column
    // 1.
    while (column < table.fCount && !(static_cast<float>(range) < table.fBounds[static_cast<std::size_t>(column)]))
        ++column;
    if (column >= table.fCount)
        return 0;
    if (die < 1)
        die = 1;
    // With die 8 at range 15 in the Lumenar 1 table, column 1 moves to 2 and then 3 while the die
    // falls to 6, and the damage is 3.
    while (die >= 7) {
        --die;
        if (++column >= table.fCount)
            return 0;
    }
    return table.Entry(die, column);
}

}  // namespace nLumenar
