// specgen over any block text: a refusal names its file and line; tables it makes must
// read back through the game's reader with the checksum it computed (tables without
// fighters, whose checksum the reader takes from its own fighter table), and the
// campaign loader refuses none of the ship table's rows. The same text
// as campaign blocks: a refusal names its file and line, and every line made reads back
// through the campaign loader as a row; the same text read as the battle table whose
// classes the campaign's must be: a refusal names the battle table's file or the
// campaign class's block, and a class it passes is one the battle table holds.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/MetaSpecTable.h"
#include "SpecgenBlocks.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "tools/common/ToolSupport.h"
#include "tools/specgen/CampaignTables.h"
#include "tools/specgen/SpecGen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

void Campaign(const std::string& text)
{
    nSpecgen::tCampaignTables tables;
    try {
        tables = nSpecgen::GenerateCampaign({{"campaign.txt", text}});
    } catch (const nTools::tToolError& refusal) {
        const std::string reason = refusal.what();
        if (reason.rfind("campaign.txt:", 0) != 0)
            std::abort();
        nFuzz::Observe(reason);
        return;
    }
    for (const std::string& line : tables.fShipLines) {
        tSpecEntry row;
        std::string reason;
        if (nMetaSpecTable::ParseShipLine(nMetaSpecTable::FillEmptyFields(line), row, reason) !=
            nMetaSpecTable::tShipLine::kRow)
            std::abort();
    }
    nFuzz::Observe(nSpecgen::DumpCampaign(tables));
    try {
        const std::vector<std::string> battle = nSpecgen::BattleClassNames("shiplist.txt", text);
        nSpecgen::CheckCampaignClasses(tables, battle);
        for (const nSpecgen::tCampaignClass& ship : tables.fShipClasses)
            if (std::find(battle.begin(), battle.end(), ship.fName) == battle.end())
                std::abort();
    } catch (const nTools::tToolError& refusal) {
        const std::string reason = refusal.what();
        if (reason.rfind("campaign.txt:", 0) != 0 && reason.rfind("shiplist.txt:", 0) != 0)
            std::abort();
        nFuzz::Observe(reason);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FighterSpecMgr().SetFolder(nFuzz::Folder());
    const std::string text(reinterpret_cast<const char*>(data), size);
    Campaign(text);
    const std::optional<nSpecgen::tTables> made = nFuzz::GenerateBlocks(text);
    if (!made)
        return 0;
    const nSpecgen::tTables& tables = *made;
    nFuzz::Observe(nSpecgen::Dump(tables));
    // The campaign loader takes every row of its races from the game's table, past the
    // table's two first lines.
    for (const nTools::tLine& line : nTools::SplitLines(tables.fShipList)) {
        tSpecEntry row;
        std::string reason;
        if (line.fNumber > 2 && nMetaSpecTable::ParseShipLine(nMetaSpecTable::FillEmptyFields(line.fText), row,
                                                              reason) == nMetaSpecTable::tShipLine::kRefused)
            std::abort();
    }
    if (!tables.fFighters.empty())
        return 0;
    tShipSpecManager manager;
    const uint32_t checksum = manager.ParseTableText(tables.fShipList, "shiplist.txt", false);
    if (checksum != tables.fShipChecksum || manager.GetSpecCount() != static_cast<int32_t>(tables.fShips.size()) ||
        !manager.GetNotes().empty())
        std::abort();
    return 0;
}
