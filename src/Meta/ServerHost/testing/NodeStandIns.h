#pragma once
// Test support for the servers nodes of the character, ship, mission and score servers:
// the end of a node and its flood of requests, the map's and the mission matcher's
// stand-ins on the central switch, what the central's asker reads of a character from
// the database, and a count of a text in a log.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/ServerHost/testing/CentralSwitchBench.h"
#include "Meta/ServerHost/testing/MapGrid.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nServerHostTest {

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Reads lines until one starts with the prefix, counting those that start with the
// counted prefix on the way; the last line read.
inline std::string ReadCounting(tSpawnedProgram& program, const std::string& prefix, const std::string& counted,
                                size_t& count)
{
    std::string line;
    for (int lines = 0; lines < 2000 && program.mReadLine(line);) {
        ++lines;
        count += line.rfind(counted, 0) == 0 ? 1 : 0;
        if (line.rfind(prefix, 0) == 0)
            return line;
    }
    return "(output ended)";
}

// A client node's "flood 40" of rank requests: each is answered (a line that starts
// with answer) or refused over the character server's cap of live requests per link
// (how many reach the cap depends on how fast the database answers), at least the cap
// answered; then the node ends through its input. Its lines are read on a thread of
// their own until it ends.
inline void FloodAndEnd(tSpawnedProgram& node, const std::function<std::string()>& serversLog,
                        const std::string& answer)
{
    const size_t capped = Count(serversLog(), "live requests already");
    node.mWriteLine("flood 40");
    // Answers may come before the node has said it sent them all.
    size_t early = 0;
    EXPECT_EQ(ReadCounting(node, "sent", answer, early), "sent");
    std::atomic<size_t> answered{early};
    std::atomic<bool> down{false};
    std::thread reader([&] {
        std::string line;
        while (!down && node.mReadLine(line)) {
            answered += line.rfind(answer, 0) == 0 ? 1 : 0;
            down = line == "down";
        }
    });
    const auto refused = [&] { return Count(serversLog(), "live requests already") - capped; };
    nSwitchTest::WaitUntil([&] { return answered + refused() >= 40; }, "an answer or a refusal for each rank");
    EXPECT_EQ(answered + refused(), 40U);
    EXPECT_GE(answered.load(), 16U);
    node.mCloseInput();
    reader.join();
    EXPECT_TRUE(down.load());
    EXPECT_TRUE(node.mWait().mExitedWith(0));
}

// Ends a node through its input: it prints "down" and exits 0.
inline void EndNode(tSpawnedProgram& node, const char* what)
{
    SCOPED_TRACE(what);
    node.mCloseInput();
    EXPECT_EQ(ReadUntil(node, "down"), "down");
    EXPECT_TRUE(node.mWait().mExitedWith(0));
}

// Ends a node as an operator does (SIGTERM): it prints "down" and exits 0.
inline void CloseNode(tSpawnedProgram& node, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(node.mSendClose());
    EXPECT_EQ(ReadUntil(node, "down"), "down");
    EXPECT_TRUE(node.mWait().mExitedWith(0));
}

// A client node's character made and logged on ("connect", "create NAME RACE PASSWORD",
// "logon-relay"): its id in decimal, empty when a step failed.
inline std::string CreateAndLogOn(tSpawnedProgram& node, const std::string& name, int race, const std::string& password)
{
    SCOPED_TRACE(name);
    node.mWriteLine("connect");
    EXPECT_EQ(ReadUntil(node, "connect"), "connect 8");
    node.mWriteLine("create " + name + " " + std::to_string(race) + " " + password);
    const std::string created = ReadUntil(node, "created");
    EXPECT_EQ(created.rfind("created 0 ", 0), 0U) << created;
    if (created.rfind("created 0 ", 0) != 0)
        return {};
    const std::string id = created.substr(std::string("created 0 ").size());
    node.mWriteLine("logon-relay");
    EXPECT_EQ(ReadUntil(node, "logged on"), "logged on 0 " + id);
    return id;
}

// The map's stand-in: every empire starts at (2, 3), and the rich empire has the
// economy for auction ships the first time it is asked; a match's hex (5) is held by
// the rich empire, which is at peace with itself. The hexes, the tension matrix, the
// battles and the nearest bases come from a grid of 6 by 6 hexes the rich empire holds
// (MapGrid.h). A client's move (6) goes
// on to the database's move (47), whose answer the client gets; an accepted one is
// completed at once (48). The mission matcher's
// stand-in, unless the real one runs, takes what it is sent.
class tMapStandIn {
public:
    explicit tMapStandIn(int32_t richEmpire, bool matcher = true)
        : fMap(new nServerTest::tFakeRelay(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes())),
          fMatcher(matcher ? new nServerTest::tFakeRelay(tAddressMgr::NameOf(tAddressMgr::kMissionMatcher).GetBytes())
                           : nullptr),
          fGrid(kGridSize, kGridSize, static_cast<uint32_t>(richEmpire))
    {
        using namespace nStoredProcedureArguments;
        fMap->AnswerWith(5, [richEmpire](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tMetaMapHexTerrainRequest::tResponse hex;
            hex.GetHex().SetPoliticalControl(static_cast<uint32_t>(richEmpire));
            tPoliticalTensionMatrix::tPoliticalTensionVector row(richEmpire);
            row.GetEntries().emplace_back(richEmpire, 0, 0.0f);
            hex.GetTension().GetRows().push_back(row);
            request.Respond(hex);
        });
        fMap->AnswerWith(9, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tGetStartLocationRequest::tGetStartLocationResponse start(tHexPoint(2, 3));
            start.SetResult(0);
            request.Respond(start);
        });
        fGrid.Answer(*fMap);
        fMap->OnMessage(kMove, [this](const nServerTest::tReceived& received) {
            tMetaMapMoveRequest move;
            if (!nServerTest::ReadRecord(received.fBytes, move))
                return;
            {
                std::scoped_lock lock(fMoveLock);
                fMover = move;
            }
            nSwitch::tSwitchAccess::Get().Send(*tAddressMgr::Instance()->GetDataBaseHandlerAddress(), kDbMove,
                                               tMetaMapMoveRequest(fMap->GetAddress(), kMoveChecked,
                                                                   move.GetCharacterID(), move.GetDestination(),
                                                                   static_cast<uint32_t>(std::time(nullptr))));
        });
        fMap->OnMessage(kMoveChecked, [this](const nServerTest::tReceived& received) {
            tMetaMapMoveRequest::tMetaMapMoveResponse checked;
            if (!nServerTest::ReadRecord(received.fBytes, checked))
                return;
            tMetaMapMoveRequest mover;
            {
                std::scoped_lock lock(fMoveLock);
                mover = fMover;
            }
            if (checked.GetResult() == kMoveAccepted)
                nSwitch::tSwitchAccess::Get().Send(*tAddressMgr::Instance()->GetDataBaseHandlerAddress(), kDbMoveDone,
                                                   tMetaMapMoveRequest(fMap->GetAddress(), kMoveCompleted,
                                                                       checked.GetCharacterID(), checked.GetHex(), 0));
            mover.Respond(checked);
        });
        fMap->AnswerWith(
            17, [this, richEmpire](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived& received) {
                tEconomicStatusRequest asked;
                if (!nServerTest::ReadRecord(received.fBytes, asked))
                    return;
                tEconomicStatusRequest::tEconomicStatusResponse status;
                const bool rich = int64_t(asked.GetEmpire()) == richEmpire && !fRich.exchange(true);
                status.SetResult(rich ? 0 : 1);
                status.SetStatus(tEmpireEconomicStatus(1, 1, 0.0f));
                status.SetEmpires(8);
                status.SetTotal(8);
                asked.Respond(status);
            });
    }
    ~tMapStandIn()
    {
        for (nServerTest::tFakeRelay* fake : {fMap, fMatcher})
            if (fake != nullptr && fake->RequestDelete(nullptr))
                delete fake;
    }
    tMapStandIn(const tMapStandIn&) = delete;
    tMapStandIn& operator=(const tMapStandIn&) = delete;

    // Whether the rich empire's status was given.
    bool Rich() const { return fRich.load(); }
    const tMapGrid& Grid() const { return fGrid; }
    // The records of the code the map was sent that read as tRecord, in order.
    template <class tRecord>
    std::vector<tRecord> Received(uint16_t code) const
    {
        return nServerTest::RecordsOf<tRecord>(*fMap, code);
    }

    // The grid's columns and rows.
    static constexpr int32_t kGridSize = 6;

private:
    static constexpr uint16_t kMove = 6;
    static constexpr uint32_t kDbMove = 47;
    static constexpr uint32_t kDbMoveDone = 48;
    static constexpr uint16_t kMoveChecked = 147;
    static constexpr uint16_t kMoveCompleted = 148;
    static constexpr uint32_t kMoveAccepted = 2;

    nServerTest::tFakeRelay* fMap;
    nServerTest::tFakeRelay* fMatcher;
    const tMapGrid fGrid;
    std::atomic<bool> fRich{false};
    // The client's move under way.
    std::mutex fMoveLock;
    nStoredProcedureArguments::tMetaMapMoveRequest fMover;
};

// The mission matcher's files beside the sample's ship files: the scripts folder with the
// scripts (copied from their paths), the campaign listing the scripts named (by default
// mm_script_alpha and mm_script_beta), and the matching settings: the turn breaks' ratio
// as given, every turn break's event passing its screening, one mission at a time, then
// the more sections given.
inline void WriteMatcherFiles(const nPlatform::tTestFolder& folder, const std::string& dataSource,
                              const std::string& sampleData, const std::string& turnBreakRatio,
                              const std::vector<std::string>& scripts,
                              const std::vector<std::string>& listed = {"mm_script_alpha.scr", "mm_script_beta.scr"},
                              const std::string& moreMatching = "")
{
    const std::string n = "\r\n";
    WriteSampleShipFiles(folder, dataSource, sampleData);
    const std::string folderText = folder / "scripts/";
    folder.Write("Profiles/Servers/Assets.gf", "Name = Assets" + n + "[Paths]" + n + "Campaigns = \"t/\"" + n +
                                                   "Scripts = \"" + folderText + "\"" + n + "[Files]" + n +
                                                   "ShipSpecs = \"specs\\campaignships.txt\"" + n +
                                                   "FighterSpecs = \"specs\\campaignfighters.txt\"" + n);
    std::string missions;
    for (size_t i = 0; i < listed.size(); ++i)
        missions += std::string(1, static_cast<char>('a' + i)) + " = \"" + listed[i] + "\"" + n;
    folder.Write("t/Frontier.mct", "Name = \"Frontier\"" + n + "Description = \"The frontier\"" + n + "Era = 0" + n +
                                       "[Missions]" + n + missions);
    folder.Write("Profiles/Servers/MissionMatching.gf",
                 "Name = MissionMatching" + n + "[Turnbreak]" + n + "TurnBreakRatio = " + turnBreakRatio + n +
                     "[ScreenForMatch]" + n + "ChanceTurnBreak = 101" + n + "[MissionProfiles]" + n + "TurnBreak = 1" +
                     n + "[MissionScoring]" + n + "ByMainCharacter = 1.0" + n + "[RecentlyPlayedScoring]" + n +
                     "MaxLastPlayedScore = 1000" + n + moreMatching);
    std::filesystem::create_directories(folder / "scripts");
    for (const std::string& script : scripts)
        std::filesystem::copy_file(script, std::filesystem::path(folder / "scripts") /
                                               std::filesystem::path(script).filename());
}

// The servers profile of the matcher's nodes: the database over "db", the clock in short
// turns that go on in battles, the servers around the matcher and the score server (the
// sample's score settings) with the more servers named after them, and the matcher's
// files (WriteMatcherFiles, every logged-on character matched at each turn break).
inline void WriteMatcherServers(const nPlatform::tTestFolder& folder, uint16_t port, const std::string& dataSource,
                                const std::string& sampleData, const std::vector<std::string>& scripts,
                                const std::vector<std::string>& listed = {"mm_script_alpha.scr", "mm_script_beta.scr"},
                                const std::string& moreMatching = "", const std::vector<std::string>& moreServers = {})
{
    const std::string n = "\r\n";
    WriteDatabaseSettings(folder, port);
    std::vector<std::string> launch{"Database",      "ClockServer", "NewsServer",           "CharacterServer",
                                    "EconomyServer", "ShipServer",  "MissionMatcherServer", "DataServer"};
    launch.insert(launch.end(), moreServers.begin(), moreServers.end());
    WriteServerSetup(folder, port, launch);
    folder.Write("Profiles/Servers/Time.gf", "Name = Time" + n + "[Clock]" + n + "MilliSecondsPerTurn = 300" + n +
                                                 "DelayBeforeFirstTurn = 300" + n + "TimeStopWhenInTactical = 0" + n);
    WriteMatcherFiles(folder, dataSource, sampleData, "1.0", scripts, listed, moreMatching);
    folder.Write("Profiles/Servers/Score.gf", nPlatform::ReadFileText(dataSource + "/Profiles/Score.gf"));
}

// The matcher's servers profile over the one listed draft script (WriteMatcherServers),
// humans scored for each other's teams, with the more servers named.
inline void WriteDraftServers(const nPlatform::tTestFolder& folder, uint16_t port, const std::string& dataSource,
                              const std::string& sampleData, const std::string& draftScript,
                              const std::vector<std::string>& moreServers = {})
{
    const std::string n = "\r\n";
    WriteMatcherServers(folder, port, dataSource, sampleData, {draftScript},
                        {std::filesystem::path(draftScript).filename().string()},
                        "[RelationshipScoring]" + n + "MaxRelationShipScore = 1000" + n + "[AssignCharactersToSlots]" +
                            n + "AllowHumanToHumanMatching = 1" + n,
                        moreServers);
}

// The node program's servers over the folder's profile "Servers", once ready.
inline std::unique_ptr<tSpawnedProgram> StartServersNode(const std::string& node, const nPlatform::tTestFolder& folder)
{
    auto servers = std::make_unique<tSpawnedProgram>(
        node, std::vector<std::string>{"servers", folder / "ServerSettings.gf", "Servers"});
    EXPECT_EQ(ReadUntil(*servers, "ready"), "ready");
    return servers;
}

// A client node with its mission relay published before its character logs on (no
// offer goes before it): the character's id, 0 when a step failed.
inline nDatabase::tID MissionClient(tSpawnedProgram& node, const std::string& name, const std::string& password)
{
    EXPECT_EQ(ReadUntil(node, "ready"), "ready") << name;
    node.mWriteLine("mission-relay");
    const std::string id = CreateAndLogOn(node, name, 0, password);
    return nDatabase::tID(id.empty() ? 0u : static_cast<uint32_t>(std::stoul(id)));
}

// The database's map: a description of the size and hexes at the points, their speed
// points 0 (a move completes at once).
inline void StoreMap(tCentral& central, uint32_t width, uint32_t height, const std::vector<tHexPoint>& points)
{
    using namespace nStoredProcedureArguments;
    // The stored description comes back with its new id.
    tMetaMapDescStore description;
    EXPECT_TRUE(central
                    .Ask<tMetaMapDescStore::tMetaMapDescStoreResponse>(
                        central.Database(), 40,
                        [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
                            description = tMetaMapDescStore(central.Asker().GetAddress(), answerID,
                                                            tMetaMapDesc(width, height, true));
                            return description;
                        })
                    .GetDescription()
                    .GetID()
                    .IsValid());
    tAllMetaMapHexesStore hexes;
    EXPECT_EQ(central
                  .Ask<tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse>(
                      central.Database(), 41,
                      [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
                          hexes = tAllMetaMapHexesStore(central.Asker().GetAddress(), answerID);
                          for (const tHexPoint& point : points) {
                              tMetaMapHex& hex = hexes.GetHexes().emplace_back();
                              hex.SetPosition(point);
                          }
                          return hexes;
                      })
                  .GetResult(),
              0u);
}

// The character as the database holds it.
inline tServCharacter StoredCharacter(tCentral& central, nDatabase::tID id)
{
    using nStoredProcedureArguments::tGetCharactersRequest;
    const std::vector<nDatabase::tID> ids{id};
    tGetCharactersRequest list;
    const auto answer = central.Ask<tGetCharactersRequest::tGetCharactersResponse>(
        central.Database(), 18, [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
            list = tGetCharactersRequest(central.Asker().GetAddress(), answerID, ids, false);
            return list;
        });
    EXPECT_EQ(answer.GetResult(), 0u);
    return answer.GetCharacters().size() == 1 ? answer.GetCharacters().front() : tServCharacter();
}

// The IDs of the ships the character owns.
inline std::vector<nDatabase::tID> OwnedShipIDs(tCentral& central, nDatabase::tID id)
{
    using nStoredProcedureArguments::tGetCharacterShipIDsRequest;
    tGetCharacterShipIDsRequest owned;
    return central
        .Ask<tGetCharacterShipIDsRequest::tGetCharacterShipIDsResponse>(
            central.Database(), 31,
            [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
                owned = tGetCharacterShipIDsRequest(central.Asker().GetAddress(), answerID, id);
                return owned;
            })
        .GetShipIDs();
}

}  // namespace nServerHostTest
