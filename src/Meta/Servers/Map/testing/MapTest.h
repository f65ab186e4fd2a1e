#pragma once
// Test support: a map controller over a test profile ("MetaMap.gf" of profile "Test"
// in a test folder that is the working folder meanwhile), on a bench with fakes of the
// character server, the news server and the map relay; hand-made grids; scripted
// draws; map files in their text form.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const tHexPoint& point, std::ostream* out)
{
    *out << "(" << point.GetColumn() << ", " << point.GetRow() << ")";
}

namespace nMapTest {

inline const std::string kEnd = "\r\n";

struct tCell {
    int32_t fColumn;
    int32_t fRow;
    uint32_t fEmpire;
    uint32_t fEconomic = 0;
    uint32_t fPlanet = 0;
    uint32_t fBase = 0;
};

inline tMetaMapHex Hex(const tCell& cell)
{
    tMetaMapHex hex;
    hex.SetPosition(tHexPoint(cell.fColumn, cell.fRow));
    hex.SetPoliticalControl(cell.fEmpire);
    hex.SetBaseEconomicPoints(cell.fEconomic);
    hex.SetCurrentEconomicPoints(cell.fEconomic);
    hex.SetPlanetType(cell.fPlanet);
    hex.SetStarbaseType(cell.fBase);
    return hex;
}

// A width x height grid held by the empire, with the cells given put at their places.
inline std::vector<tMetaMapHex> Grid(uint32_t width, uint32_t height, uint32_t empire,
                                     const std::vector<tCell>& cells = {})
{
    std::vector<tMetaMapHex> hexes;
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t column = 0; column < width; ++column)
            hexes.push_back(Hex({int32_t(column), int32_t(row), empire}));
    for (const tCell& cell : cells)
        hexes[size_t(cell.fRow) * width + size_t(cell.fColumn)] = Hex(cell);
    return hexes;
}

// A map file in text form: the regions by name, then per cell region, economic points,
// planet class and base class (the sample's class lists).
struct tFileCell {
    uint32_t fRegion;
    uint32_t fEconomic = 0;
    uint32_t fPlanet = 0;
    uint32_t fBase = 0;
};

inline std::string MapFileText(const std::vector<std::string>& regions, uint32_t width, uint32_t height,
                               const std::vector<tFileCell>& cells)
{
    std::string text = "[Version]" + kEnd + "FileVersion=1" + kEnd + "[Classes/Regions]" + kEnd;
    for (size_t i = 0; i < regions.size(); ++i)
        text += std::to_string(i) + "=\"" + regions[i] + "\"" + kEnd;
    text += "[Classes/Terrain]" + kEnd + "0=\"(none)\"" + kEnd + "[Classes/Planets]" + kEnd + "0=\"(none)\"" + kEnd +
            "1=\"Homeworld 1\"" + kEnd + "2=\"Colony 1\"" + kEnd + "[Classes/Bases]" + kEnd + "0=\"(none)\"" + kEnd +
            "1=\"Starbase\"" + kEnd + "[Objects]" + kEnd + "Name=\"Test\"" + kEnd + "[Objects/Galaxy]" + kEnd +
            "Width=" + std::to_string(width) + kEnd + "Height=" + std::to_string(height) + kEnd;
    for (size_t i = 0; i < cells.size(); ++i) {
        text += "[Objects/Galaxy/Cells/" + std::to_string(i) + "]" + kEnd +
                "Economic=" + std::to_string(cells[i].fEconomic) + kEnd + "Strength=1" + kEnd + "Impedence=1.500000" +
                kEnd + "Region=" + std::to_string(cells[i].fRegion) + kEnd + "Terrain=0" + kEnd +
                "Planet=" + std::to_string(cells[i].fPlanet) + kEnd + "Base=" + std::to_string(cells[i].fBase) + kEnd;
    }
    return text;
}

// A campaign ship table (the one the profile's "Assets/Files/ShipSpecs" names) of one
// heavy cruiser of each race named, and that line of the profile's Assets.gf.
inline std::string ShipTableOf(const std::vector<std::string>& races)
{
    std::vector<std::string> lines;
    for (const std::string& race : races)
        lines.push_back(nSpecTableTest::ShipLine({{1, race}, {3, race.substr(0, 3) + "CA"}}));
    return nSpecTableTest::Table(lines);
}
inline const std::string kShipTableLine = "ShipSpecs = \"ships.txt\"" + kEnd;

// A character of the empire (race and control) at the hex with the flags and one ship
// of each point value, all of the class type.
inline tServCharacter FleetCharacter(uint32_t id, int32_t empire, const tHexPoint& at, uint32_t flags,
                                     const std::vector<uint32_t>& bpvs = {}, int32_t classType = 0)
{
    tServCharacter character(true);
    character.SetID(nDatabase::tID(id));
    character.SetRace(empire);
    character.SetPoliticalControl(empire);
    character.SetLocation(at);
    character.SetFlags(flags);
    for (size_t i = 0; i < bpvs.size(); ++i) {
        tShip ship;
        ship.SetID(nDatabase::tID(uint32_t(5000 + id * 10 + i)));
        ship.SetBPV(static_cast<int32_t>(bpvs[i]));
        ship.SetClassType(classType);
        character.AddShipToCache(ship);
    }
    return character;
}

// Answers the values in turn, then 0; counts the draws.
class tScriptedDraws {
public:
    explicit tScriptedDraws(std::vector<int32_t> values) : fState(std::make_shared<tState>())
    {
        fState->fValues = std::move(values);
    }
    tMapCtlrS::tRandom Seam() const
    {
        std::shared_ptr<tState> state = fState;
        return [state] {
            std::scoped_lock lock(state->fMutex);
            const size_t at = state->fDraws++;
            return at < state->fValues.size() ? state->fValues[at] : 0;
        };
    }
    size_t Draws() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fDraws;
    }

private:
    struct tState {
        std::mutex fMutex;
        std::vector<int32_t> fValues;
        size_t fDraws = 0;
    };
    std::shared_ptr<tState> fState;
};

class tMapTest : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles" + kEnd);
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        tMapCtlrS::ResetRemovalAllowance();
    }
    void TearDown() override
    {
        fCtlr.reset();
        fBench.reset();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
        tMapCtlrS::ResetRemovalAllowance();
    }

    // The profile's MetaMap settings, the bench with its fakes and a controller.
    tMapCtlrS& Start(const std::string& metaMap = "")
    {
        fFolder.Write("Profiles/Test/MetaMap.gf", "Name = MetaMap" + kEnd + metaMap);
        tServerSettings::Instance()->SelectProfile("Test");
        fBench.emplace();
        fCharacter = &Fake(tAddressMgr::kCharacter);
        fNews = &Fake(tAddressMgr::kNews);
        fMapRelay = &Fake(tAddressMgr::kMap);
        fCtlr = std::make_unique<tMapCtlrS>(nullptr);
        return *fCtlr;
    }
    nServerTest::tFakeRelay& Fake(tAddressMgr::eServer server)
    {
        return fBench->Fake(tAddressMgr::NameOf(server).GetBytes());
    }
    void SetGrid(uint32_t width, uint32_t height, const std::vector<tMetaMapHex>& hexes)
    {
        fCtlr->SetMapSize(width, height);
        fCtlr->SetHexes(hexes);
    }
    // The English and German texts of the stories published so far.
    std::vector<std::pair<std::string, std::string>> Stories()
    {
        fBench->Pump();
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& request :
             nServerTest::RecordsOf<nStoredProcedureArguments::tReportNewsRequest>(*fNews, kAcceptNews)) {
            const tIdiom& idiom = request.GetNewsStory().GetIdiom();
            texts.emplace_back(idiom.GetText(0), idiom.GetText(1));
        }
        return texts;
    }
    std::vector<std::string> EnglishStories()
    {
        std::vector<std::string> english;
        for (const auto& [text, german] : Stories())
            english.push_back(text);
        return english;
    }

    static constexpr uint16_t kAcceptNews = 3;

    tTestLogFile fLog;
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    std::optional<nServerTest::tServerTestBench> fBench;
    nServerTest::tFakeRelay* fCharacter = nullptr;
    nServerTest::tFakeRelay* fNews = nullptr;
    nServerTest::tFakeRelay* fMapRelay = nullptr;
    std::unique_ptr<tMapCtlrS> fCtlr;
};

}  // namespace nMapTest
