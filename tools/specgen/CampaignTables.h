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
// made is read back through the campaign loader. Output is deterministic.
//
//   specgen --campaign <blocks.txt>... --root <data folder>
//   specgen --campaign --dump <blocks.txt>...   the rows as they stream, one a line
#include "tools/specgen/SpecGen.h"

#include <ostream>
#include <string>
#include <vector>

namespace nSpecgen {

struct tCampaignTables {
    std::string fShipTable;
    std::string fFighterTable;
    std::vector<std::string> fShipLines;
    std::vector<std::string> fFighterLines;
};

// Both tables from the blocks of the inputs, in input order; throws tToolError.
tCampaignTables GenerateCampaign(const std::vector<tInput>& inputs);

// Each row read back from its line, streamed (no framing) as hex, one a line: the ships,
// a blank line, the fighters.
std::string DumpCampaign(const tCampaignTables& tables);

int RunCampaign(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nSpecgen
