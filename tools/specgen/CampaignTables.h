#pragma once
// specgen --campaign: makes the ship server's tables "assets/specs/campaignships.txt"
// and "assets/specs/campaignfighters.txt" (two header lines, then one tab-separated
// line a class, LF) from readable blocks:
//
//   campaign-ship XC                       campaign-fighter F-A
//       race = Vehlani                         race = Vehlani
//       class type = HEAVY_CRUISER             BPV = 7
//       BPV = 100                              year first available = 1
//       weapon 1 = 4 Phaser FA                 group 1 = 2 Dis FA 4
//       fighter bay 1 = 2 F-A              end
//   end
//
// A ship block names its columns by their token names (a weapon as "count type arc", a
// fighter bay as "count type"); the class is the block's name. A fighter block names
// "race", "value 0", "group 1" to "group 5" ("number text text number"), "value 1" to
// "value 10" (the sixth, eighth and ninth as "BPV", "year first available" and "year
// last available") and "text 1", "text 2". Unknown or repeated titles, bad numbers,
// codes and names are refused with the file and line, nothing written; every line
// made is read back through the campaign loader. With --battle, every ship class must
// be a class of that battle table (read by the game's ship table reader), since a
// campaign battle makes its ships by the class's name: one that is not is refused with
// its block's file and line. Output is deterministic.
//
//   specgen --campaign <blocks.txt>... --root <data folder> [--battle <shiplist.txt>]
//   specgen --campaign --dump <blocks.txt>...   the rows as they stream, one a line
#include "tools/specgen/SpecGen.h"

#include <ostream>
#include <string>
#include <vector>

namespace nSpecgen {

// Where a ship class's block starts.
struct tCampaignClass {
    std::string fName;
    std::string fFile;
    int fLine = 0;
};

struct tCampaignTables {
    std::string fShipTable;
    std::string fFighterTable;
    std::vector<std::string> fShipLines;
    std::vector<std::string> fFighterLines;
    std::vector<tCampaignClass> fShipClasses;
};

// Both tables from the blocks of the inputs, in input order; throws tToolError.
tCampaignTables GenerateCampaign(const std::vector<tInput>& inputs);

// Each row read back from its line, streamed (no framing) as hex, one a line: the ships,
// a blank line, the fighters.
std::string DumpCampaign(const tCampaignTables& tables);

// The class names of the battle table's rows, read from its text as the game reads it;
// throws tToolError naming the file when it holds no row.
std::vector<std::string> BattleClassNames(const std::string& file, const std::string& text);

// Throws tToolError at the block of the first ship class that is none of the battle
// table's classes, naming it.
void CheckCampaignClasses(const tCampaignTables& tables, const std::vector<std::string>& battleClasses);

int RunCampaign(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nSpecgen
