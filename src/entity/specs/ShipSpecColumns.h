#pragma once
// The ship table's column descriptors: 109 titles, each with what its cell sets in the
// record. "Num" and "Arc" are single descriptors that a header names after each of the
// 25 weapon columns; the three together fill one mount.
#include "entity/specs/ShipSpecs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t kShipSpecColumnCount = 109;

enum class tColumnKind : uint8_t { kCustom, kIndexed, kReal, kInteger, kText };

enum class tColumnRule : uint8_t {
    kPlain,  // the kind alone says what is done
    kRace,   // an unknown race rejects the row
    kHullType,
    kClassType,  // an unknown class type rejects the row
    kSpecialRole,
    kTurnMode,
    kShield,       // half the value into the facings fIndex1 and fIndex2 (0 none)
    kWeapon,       // mount fIndex1's weapon type, kept until "Arc"
    kNum,          // the count, kept until "Arc"
    kArc,          // the arc; writes the kept mount
    kFighterBay,   // bay fIndex1
    kFighterType,  // bay fIndex1
    kRLWarp,       // both side warps
};

struct tShipSpecColumn {
    std::string fTitle;
    tColumnKind fKind = tColumnKind::kInteger;
    tColumnRule fRule = tColumnRule::kPlain;
    int32_t fIndex1 = 0;
    int32_t fIndex2 = 0;
    int32_t fDefault = 0;
    int32_t tShipSpecs::*fInteger = nullptr;
    float tShipSpecs::*fReal = nullptr;
    void (tShipSpecs::*fText)(const char*) = nullptr;
};

// What the weapon, "Num" and "Arc" columns hand on: they carry from cell to cell.
struct tMountScratch {
    int32_t fCount = 0;
    int32_t fMount = 0;  // 1 to 25; none before the first weapon column
    int32_t fType = 0;
    int32_t fArc = 0;
};

// The descriptors in table order.
const std::vector<tShipSpecColumn>& ShipSpecColumns();
// The descriptor whose title equals title exactly (letter case included; blanks ending
// a title aside, which no header cell keeps), or null.
const tShipSpecColumn* FindShipSpecColumn(std::string_view title);

// Applies a cell; false, with why set, when the cell rejects the row.
bool ApplyShipSpecCell(const tShipSpecColumn& column, const char* cell, tShipSpecs& spec, tMountScratch& scratch,
                       std::string& why);
