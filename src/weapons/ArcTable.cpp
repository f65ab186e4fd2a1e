/*
 * Turns arc rows written in degrees into angle units at compile time, and answers look-ups of rows
 * and weapon-type offsets. A weapon takes arcs, centre, value factor and a starting priority from
 * its row, then adds the offset of its weapon type to that priority. Numbers outside either table
 * get a fallback instead of an error. The tables are constant, so callers may keep the references
 * they are given.
 */
#include "weapons/ArcTable.h"

namespace nWeapons {

namespace {

// A start greater than the end is kept as it stands and means an arc through the heading: Arc(300,
// 60) becomes 6826 to 1365.
constexpr tArc Arc(double startDegrees, double endDegrees)
{
    return {DegreesToUnits(startDegrees), DegreesToUnits(endDegrees)};
}

constexpr tArcRow ArcTableRow(double centreDegrees, int32_t priority, float factor, tArc first)
{
    // The count of 1 keeps readers away from the empty second slot, whose 0 to 0 would pass as an
    // arc holding every bearing. The cast is needed because braces refuse the narrowing from
    // signed to unsigned.
    return {1, {first, tArc{}}, static_cast<uint16_t>(DegreesToUnits(centreDegrees)), priority, factor};
}

constexpr tArcRow ArcTableRow(double centreDegrees, int32_t priority, float factor, tArc first, tArc second)
{
    return {2, {first, second}, static_cast<uint16_t>(DegreesToUnits(centreDegrees)), priority, factor};
}

// Ends at 8192 rather than 0, so the start stays below the end and the plain interval test covers
// the whole turn.
constexpr tArc kFull = Arc(0, 360);
constexpr tArc kDefaultArc = Arc(175, 185);
constexpr tArcRow kDefaultRow = ArcTableRow(180, 12, 1.0f, kDefaultArc);

// The position in the list is the arc code, so a row inserted in the middle would shift the codes
// after it. A larger kArcRowCount without new rows would still compile and leave rows without arcs
// at the end. Priorities run from 4 to 12, a spread smaller than the step of 20 between type
// offsets, so arcs decide the order only among types of equal offset.
constexpr std::array<tArcRow, kArcRowCount> kArcRows = {
    ArcTableRow(0, 4, 1.5f, kFull),                            // 0 "1"
    ArcTableRow(0, 4, 1.5f, kFull),                            // 1 "2"
    ArcTableRow(0, 4, 1.5f, kFull),                            // 2 "3"
    ArcTableRow(0, 4, 1.5f, kFull),                            // 3 "Arc360"
    ArcTableRow(180, 12, 1.375f, kDefaultArc),                 // 4 "Arc240"
    ArcTableRow(180, 12, 1.305f, kDefaultArc),                 // 5 "Arc210"
    ArcTableRow(180, 12, 1.219f, kDefaultArc),                 // 6 "Arc180"
    ArcTableRow(180, 12, 1.0f, kDefaultArc),                   // 7 "RMLR"
    ArcTableRow(0, 12, 1.0f, Arc(300, 60)),                    // 8 "FA"
    ArcTableRow(90, 8, 1.219f, Arc(350, 190)),                 // 9 "RS"
    ArcTableRow(60, 12, 1.0f, Arc(350, 120)),                  // 10 "FRR"
    ArcTableRow(300, 12, 1.0f, Arc(240, 10)),                  // 11 "FLL"
    ArcTableRow(0, 8, 1.219f, Arc(270, 90)),                   // 12 "FH"
    ArcTableRow(180, 8, 1.219f, Arc(90, 270)),                 // 13 "RH"
    ArcTableRow(270, 8, 1.219f, Arc(170, 10)),                 // 14 "LS"
    ArcTableRow(0, 6, 1.375f, Arc(240, 120)),                  // 15 "FX"
    ArcTableRow(180, 6, 1.375f, Arc(60, 300)),                 // 16 "RX"
    ArcTableRow(120, 12, 1.0f, Arc(60, 190)),                  // 17 "RRR"
    ArcTableRow(240, 12, 1.0f, Arc(170, 300)),                 // 18 "LLR"
    ArcTableRow(30, 8, 1.219f, Arc(300, 120)),                 // 19 "FAR"
    ArcTableRow(330, 8, 1.219f, Arc(240, 60)),                 // 20 "FAL"
    ArcTableRow(0, 4, 1.5f, kFull),                            // 21 "ALL"
    ArcTableRow(60, 6, 1.375f, Arc(350, 120), Arc(170, 300)),  // 22 "RW"
    ArcTableRow(300, 6, 1.375f, Arc(240, 10), Arc(60, 190)),   // 23 "LW"
    ArcTableRow(15, 7, 1.305f, Arc(270, 120)),                 // 24 "FHR"
    ArcTableRow(345, 7, 1.305f, Arc(240, 90)),                 // 25 "FHL"
    ArcTableRow(180, 12, 1.0f, Arc(120, 240)),                 // 26 "RA"
    ArcTableRow(120, 6, 1.38f, Arc(350, 240)),                 // 27 "RWX"
    ArcTableRow(240, 6, 1.38f, Arc(120, 10)),                  // 28 "LWX"
    ArcTableRow(60, 8, 1.219f, Arc(330, 150)),                 // 29 "RP"
    ArcTableRow(300, 8, 1.219f, Arc(210, 30)),                 // 30 "LP"
    ArcTableRow(150, 8, 1.219f, Arc(60, 240)),                 // 31 "RAR"
    ArcTableRow(210, 8, 1.219f, Arc(120, 300)),                // 32 "RAL"
    ArcTableRow(300, 12, 1.4f, Arc(240, 10), Arc(170, 190)),   // 33 "FLLX"
    ArcTableRow(60, 12, 1.2f, Arc(350, 120), Arc(170, 190)),   // 34 "FRRX"
    ArcTableRow(0, 6, 1.0f, Arc(240, 120), Arc(170, 190)),     // 35 "KFX"
    ArcTableRow(0, 6, 1.0f, Arc(300, 60), Arc(120, 240)),      // 36 "FARA"
    ArcTableRow(330, 8, 1.0f, Arc(240, 60), Arc(170, 190)),    // 37 "FALX"
    ArcTableRow(30, 8, 1.0f, Arc(300, 120), Arc(170, 190)),    // 38 "FARX"
    ArcTableRow(295, 10, 1.0f, Arc(170, 60)),                  // 39 "LSRF"
    ArcTableRow(65, 10, 1.0f, Arc(300, 190)),                  // 40 "RSLF"
    ArcTableRow(0, 4, 1.0f, Arc(350, 10)),                     // 41 "MLR"
    ArcTableRow(120, 8, 1.0f, Arc(30, 210)),                   // 42 "RRP"
    ArcTableRow(240, 8, 1.0f, Arc(150, 330)),                  // 43 "RLP"
    ArcTableRow(90, 8, 1.0f, Arc(60, 120)),                    // 44 "VQBR"
    ArcTableRow(270, 8, 1.0f, Arc(240, 300)),                  // 45 "VQBL"
};

// The unit values the ship tables were drawn up with.
static_assert(kArcRows[8].fArcs[0].fStart == 6826 && kArcRows[8].fArcs[0].fEnd == 1365);
// 190 degrees is 4323.6 units, so this holds only with truncation; rounding would give 4324.
static_assert(kArcRows[9].fArcs[0].fStart == 7964 && kArcRows[9].fArcs[0].fEnd == 4323);
static_assert(kArcRows[11].fArcs[0].fEnd == 227 && kArcRows[0].fArcs[0].fEnd == 8192);
static_assert(kArcRows[29].fArcs[0].fStart == 7509 && kArcRows[30].fArcs[0].fEnd == 682);
static_assert(kDefaultRow.fArcs[0].fStart == 3982 && kDefaultRow.fArcs[0].fEnd == 4209);

struct tKindOffset {
    int32_t fWeaponType;
    int32_t fOffset;
};

// The list runs by offset, not by weapon type, so the look-up has to scan it. No type appears
// twice; the first match would win if one did.
constexpr std::array<tKindOffset, 31> kKindOffsets = {{
    {0, 20},   {23, 20},  {9, 40},   {1, 60},   {6, 60},   {16, 60},  {10, 80},  {24, 80},
    {7, 100},  {11, 100}, {8, 120},  {28, 120}, {2, 140},  {32, 140}, {21, 160}, {26, 160},
    {20, 180}, {27, 180}, {19, 200}, {29, 200}, {18, 220}, {25, 220}, {14, 240}, {31, 240},
    {3, 260},  {30, 260}, {4, 280},  {45, 280}, {5, 300},  {44, 300}, {43, 320},
}};
constexpr int32_t kUnlistedKindOffset = 500;

}  // namespace

const tArcRow& ArcRowOfCode(int32_t code)
{
    // Both bounds are tested before the cast, since a negative code turned into std::size_t would
    // become a huge index.
    if (code < 0 || code >= kArcRowCount)
        return kDefaultRow;
    return kArcRows[static_cast<std::size_t>(code)];
}

const tArcRow& DefaultArcRow()
{
    return kDefaultRow;
}

int32_t KindOffsetOfWeaponType(int32_t weaponType)
{
    for (const tKindOffset& entry : kKindOffsets)
        if (weaponType == entry.fWeaponType)
            return entry.fOffset;
    return kUnlistedKindOffset;
}

}  // namespace nWeapons
