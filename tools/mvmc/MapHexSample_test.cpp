// The 10 x 8 sample map, packed by mvmc, as the campaign's hex records.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/Servers/Values/DataFactory.h"
#include "Meta/Servers/Values/MapNames.h"
#include "common/Database/Database.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 10 x 8 sample's cells, filled by the map's rule at their positions, come back
// equal from an SDS0 file.
TEST(MetaMapHexSampleTest, FrontierCellsComeBackFromAnSDS0File)
{
    // Binary mode keeps the platform from translating line ends before the map reader sees them.
    std::ifstream file(std::string(QV_SAMPLE_DATA_DIR) + "/assets/maps/Frontier.mvm", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    tDataFactory map(&file);
    tGFSection* galaxy = map.FindObject("Galaxy");
    ASSERT_NE(galaxy, nullptr);
    const int32_t width = std::stoi(tDataFactory::EntryText(galaxy, "Width"));
    // The cells store positions in these four lists; the names found there are turned into the
    // flags that the records hold.
    const std::vector<std::string> terrain = nMapFile::ReadNameList(map.FindSection("Classes/Terrain"));
    const std::vector<std::string> planets = nMapFile::ReadNameList(map.FindSection("Classes/Planets"));
    const std::vector<std::string> bases = nMapFile::ReadNameList(map.FindSection("Classes/Bases"));
    const std::vector<std::string> regions = nMapFile::ReadNameList(map.FindSection("Classes/Regions"));
    std::vector<std::unique_ptr<tMetaMapHex>> hexes;
    // Cells are numbered from 0 without a gap, so the first number not found ends the loop. The
    // count checked afterwards would show a cell missing in between.
    for (uint32_t i = 0;; ++i) {
        tGFSection* cell = galaxy->FindSection("Cells/" + std::to_string(i));
        if (cell == nullptr)
            break;
        auto hex = std::make_unique<tMetaMapHex>();
        hex->SetPosition(nMapFile::CellPosition(i, width));
        // stoul, at and value throw on text, positions or names that do not fit, so a bad cell
        // fails the test and does not pass as a default.
        const auto number = [&](const char* name) { return std::stoul(tDataFactory::EntryText(cell, name)); };
        // Base and current values are set alike, as the cell gives one number for both.
        hex->SetBaseEconomicPoints(uint32_t(number("Economic")));
        hex->SetCurrentEconomicPoints(uint32_t(number("Economic")));
        hex->SetBaseVictoryPoints(uint32_t(number("Strength")));
        hex->SetCurrentVictoryPoints(uint32_t(number("Strength")));
        hex->SetBaseSpeedPoints(std::stod(tDataFactory::EntryText(cell, "Impedence")));
        hex->SetCurrentSpeedPoints(hex->GetBaseSpeedPoints());
        hex->SetPoliticalControl(uint32_t(nMapFile::RegionEmpire(regions.at(number("Region")))));
        hex->SetTerrainType(nMapFile::TerrainFlag(terrain.at(number("Terrain"))).value());
        hex->SetPlanetType(nMapFile::PlanetFlag(planets.at(number("Planet"))).value());
        hex->SetStarbaseType(nMapFile::BaseFlag(bases.at(number("Base"))).value());
        hexes.push_back(std::move(hex));
    }
    // 10 x 8 cells. This has to stop the test on failure, because the next line reads element 79.
    ASSERT_EQ(hexes.size(), 80u);
    // Cells run row by row: with a width of 10, number 79 is column 79 % 10 = 9 and row 79 / 10 =
    // 7.
    EXPECT_EQ(hexes[79]->GetPosition(), tHexPoint(9, 7));
    nPlatform::tTestFolder folder;
    std::vector<uint32_t> ids;
    {
        // The inner scope destroys this database after saving, so the one opened below has to get
        // its records from the folder and not from memory.
        nDatabase::tDatabase database(new nDatabase::tStreamDatabaseStorage(folder.Path()));
        for (const auto& hex : hexes)
            ids.push_back(nRecordTest::CreateIn<tMetaMapHex>(database, *hex));
        database.Save();
    }
    nDatabase::tDatabase reopened(new nDatabase::tStreamDatabaseStorage(folder.Path()));
    for (std::size_t i = 0; i < hexes.size(); ++i) {
        SCOPED_TRACE(i);
        // The cast gives null both for a record that is not found and for one of another type, and
        // the next line catches either.
        const auto* stored = dynamic_cast<tMetaMapHex*>(reopened.Find(nDatabase::tID(ids[i])));
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(nRecordTest::SameMapHexFields(*stored, *hexes[i]));
    }
}

}  // namespace
