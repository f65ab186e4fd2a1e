#pragma once
// specgen: makes the ship table "assets/specs/shiplist.txt" and the fighter table
// "assets/specs/ftrlist.txt" from readable blocks, one a class:
//
//   ship CA-Vehlani                 fighter F-A
//       Race = Vehlani                  fRace = Vehlani
//       Class Type = HEAVY_CRUISER      fMaxSpeed = 12
//       Heavy Weapon 1 = Dis1 2 FA      fMount 1 = 1 Dis1 FA 4
//   end                             end
//
// A ship block names its non-default columns by title (a weapon column as "type count
// arc"), a fighter block its fields by name (a mount as "count type arc shots"). Every
// title, name, code and number is checked, and each record is read back through the
// game's readers, so what is written loads as it was meant. Output is deterministic.
//
//   specgen <blocks.txt>... --root <data folder>   writes both tables, prints checksums
//   specgen --dump <blocks.txt>...                 the records as the stream writes them
//   specgen --campaign ...                          the ship server's tables (CampaignTables.h)
//   --presets, --weapongroups, --scenes <dir>, --check <root> <dir>: each class's
//   presets, weapon groups and hull scenes, and the check of its files (ClassAssets.h)
//
// Refused, naming the file and line, with nothing written: an unknown or repeated
// title or field, a bad number or name, a text the table would cut or split (a blank
// in the first 150 cells, which the campaign loader reads as words), a class
// whose record streams to more than 480 bytes, a fighter the table would skip.
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecs.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace nSpecgen {

// A ship's record must fit the create-ship message.
inline constexpr uint32_t kMaxSpecStream = 480;

struct tInput {
    std::string fFile;
    std::string fText;
};

struct tTables {
    std::string fShipList;
    std::string fFighterList;
    std::vector<tShipSpecs> fShips;
    std::vector<tFighterSpec> fFighters;
    uint32_t fShipChecksum = 0;
    uint32_t fFighterChecksum = 0;
};

// Both tables from the blocks of the inputs, in input order; throws tToolError.
tTables Generate(const std::vector<tInput>& inputs);

// The ship records as the named-field stream writes them, then the fighter lines.
std::string Dump(const tTables& tables);

// The header titles of the ship table, "Race" to the last column, in the order the
// campaign loader reads its words: "Num" before and "Arc" after each weapon column.
std::vector<std::string> HeaderTitles();

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nSpecgen
