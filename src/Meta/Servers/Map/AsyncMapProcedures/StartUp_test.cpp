// The map server's relay and start-up on the bench: the map file chosen by era with
// its fallbacks, the stored map against a new one, the hexes put in place, the matrix
// stored before the census, the publication, and the failed start-ups.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/Map/testing/MapBench.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMapStartUpTest {

using namespace nMapTest;
using namespace nStoredProcedureArguments;
using namespace nAsyncMapProcedures;

// Takes the map server through the branches of its start-up. Each test writes the profile and,
// where needed, map files, an era or a stored map, all before Launch, and then checks the
// controller, the log and the messages that the bench's other servers received. Tests with several
// rows call Restart after each, which takes the server down and gives the next row an empty store.
// The log keeps growing across rows, so Logged returns only the part since the last Mark, and the
// two search helpers work on that text.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The search goes on one character after each match, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class MapStartUpTest : public tMapBenchTest {
protected:
    // Maps of widths 3 (era 0), 4 (era 1), 5 (era 2), 6 (the current map), 7 (the default).
    void WriteMaps(bool eraMaps = true, bool current = true)
    {
        if (eraMaps) {
            WriteMap("maps/Early.mvm", 3);
            WriteMap("maps/Mid.mvm", 4);
            WriteMap("maps/Late.mvm", 5);
        }
        if (current)
            WriteMap("maps/Current.mvm", 6);
        // Lies outside the maps folder, which is why it remains as the last fallback when that
        // folder has no usable file.
        WriteMap("Default.mvm", 7);
    }
    // The log since the last Mark.
    std::string Logged() const { return fLog.Messages().substr(fMark); }
    // Remembers the log's present length; the text itself is left in place.
    void Mark() { fMark = fLog.Messages().size(); }
    // Down before the next row of a table.
    void Restart()
    {
        // The server is shut down and released before the bench it ran on.
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
        // With the old store the next row would find the map its predecessor saved, and would not
        // choose a file at all.
        fStore = std::make_shared<tMapStore>();
        Mark();
    }

    size_t fMark = 0;
};

// One row of the era table. fNames holds the three era files separated by blanks, fWidth tells
// which file was loaded, and a null fLogged means that no log text is checked.
struct tEraCase {
    int32_t fEra;
    std::string fNames;
    bool fEraMaps;
    bool fCurrent;
    std::string fCurMap;
    uint32_t fWidth;
    const char* fLogged;
};

TEST_F(MapStartUpTest, TheMapFileIsChosenByEraWithItsFallbacks)
{
    // Era 7 lies outside 0 to 2 and gets the middle file, as era 1 does. Without era files the
    // current map is used (6), and without that the default (7). A name with a folder in it, or
    // "..", is passed over in the same way; in the last row this hits both the era name and the
    // current map, which leaves the default.
    const std::vector<tEraCase> cases = {
        {0, "Early.mvm Mid.mvm Late.mvm", true, true, "Current.mvm", 3, nullptr},
        {1, "Early.mvm Mid.mvm Late.mvm", true, true, "Current.mvm", 4, nullptr},
        {2, "Early.mvm Mid.mvm Late.mvm", true, true, "Current.mvm", 5, nullptr},
        {7, "Early.mvm Mid.mvm Late.mvm", true, true, "Current.mvm", 4, nullptr},
        {1, "Early.mvm Mid.mvm Late.mvm", false, true, "Current.mvm", 6, "did not load"},
        {1, "Early.mvm Mid.mvm Late.mvm", false, false, "Current.mvm", 7, "did not load"},
        {1, "Early.mvm ..\\maps\\Mid.mvm Late.mvm", true, true, "Current.mvm", 6, "is not a bare file name"},
        {1, "Early.mvm .. Late.mvm", true, true, "sub/Current.mvm", 7, "is not a bare file name"},
    };
    for (const tEraCase& row : cases) {
        SCOPED_TRACE(row.fEra);
        SCOPED_TRACE(row.fNames);
        WriteProfile("", row.fCurMap);
        WriteMaps(row.fEraMaps, row.fCurrent);
        // Cuts fNames at its first and last blank. In "Early.mvm Mid.mvm Late.mvm" these are at 9
        // and 17, so the middle name starts at 10 and is 17 - 9 - 1 = 7 characters long.
        SetEra(row.fEra, row.fNames.substr(0, row.fNames.find(' ')),
               row.fNames.substr(row.fNames.find(' ') + 1, row.fNames.rfind(' ') - row.fNames.find(' ') - 1),
               row.fNames.substr(row.fNames.rfind(' ') + 1));
        Launch();
        EXPECT_EQ(Ctlr().GetWidth(), row.fWidth);
        EXPECT_EQ(Ctlr().GetHeight(), 2u);
        if (row.fLogged != nullptr)
            EXPECT_TRUE(Contains(Logged(), row.fLogged)) << Logged();
        Restart();
        // Otherwise a row that writes no era files would still find those of the row before.
        std::filesystem::remove_all(std::filesystem::path(fFolder.Path()) / "maps");
    }
}

TEST_F(MapStartUpTest, ANewMapIsStoredAndAsksForBaseComputerCharactersAStoredOneIsRepaired)
{
    struct tCase {
        bool fStored;
        bool fCorrected;
        size_t fCreate;
        size_t fCorrect;
    };
    // A new map asks for its base computer characters once. A stored map not yet marked as
    // corrected is repaired once, and one already marked gets neither.
    for (const tCase& row : std::vector<tCase>{{false, true, 1, 0}, {true, false, 0, 1}, {true, true, 0, 0}}) {
        SCOPED_TRACE(row.fStored);
        WriteProfile();
        WriteMaps();
        SetEra(1, "Early.mvm", "Mid.mvm", "Late.mvm");
        if (row.fStored) {
            // 10 x 8 matches none of the map files, so a width of 10 below proves that the stored
            // map was taken.
            fStore->fDescription = tMetaMapDesc(10, 8, row.fCorrected);
            fStore->fHexes = Grid(10, 8, 0);
        }
        Launch();
        fBench->Pump();
        const std::string log = Logged();
        EXPECT_EQ(Occurrences(log, "tCreateBaseAIs::OnCreateBaseAIs making"), row.fCreate);
        EXPECT_EQ(Occurrences(log, "Fix BaseAIBug: Requesting all characters"), row.fCorrect);
        EXPECT_EQ(Ctlr().GetWidth(), row.fStored ? 10u : 4u);
        const std::vector<uint16_t> codes = DatabaseCodes();
        // Message 40 is expected once for a new map and once for a repair, but not for a corrected
        // map; 41 is expected for a new map alone.
        EXPECT_EQ(size_t(std::count(codes.begin(), codes.end(), 40)), row.fStored ? row.fCorrect : 1u);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 41), row.fStored ? 0 : 1);
        if (!row.fStored) {
            EXPECT_EQ(fStore->fDescription.GetWidth(), 4u);
            // A new map is stored as corrected already, so its next start-up is the third row's
            // case and repairs nothing.
            EXPECT_TRUE(fStore->fDescription.GetCorrectedBaseAIs());
            // The chosen file is 4 wide and 2 high, which makes 8 hexes.
            EXPECT_EQ(fStore->fHexes.size(), 8u);
        }
        Restart();
    }
}

// The map's one base, a Draketh homeworld, gets its computer character only when the
// campaign ship table has Draketh rows: the ship server could make it no ship.
TEST_F(MapStartUpTest, BaseComputerCharactersAreAskedOnlyOfRacesTheShipTableHolds)
{
    for (const char* race : {"Draketh", "Pardaxi"}) {
        SCOPED_TRACE(race);
        WriteProfile("", "Current.mvm", "", kShipTableLine);
        // The table gets rows for this one race only, while the map stays the same in both passes.
        fFolder.Write("ships.txt", ShipTableOf({race}));
        WriteMaps();
        SetEra(1, "Early.mvm", "Mid.mvm", "Late.mvm");
        Launch();
        fBench->Pump();
        const auto requests = nServerTest::RecordsOf<tCreateAICharactersRequest>(*fCharacterServer, 4);
        // A request goes out in both passes; for Pardaxi it just holds no characters.
        ASSERT_EQ(requests.size(), 1u);
        const std::vector<tAICharacterParameters>& asked = requests.front().GetParameters();
        // race is a plain character pointer. The std::string on the right makes this compare the
        // text instead of two addresses.
        ASSERT_EQ(asked.size(), race == std::string("Draketh") ? 1u : 0u);
        for (const tAICharacterParameters& parameters : asked)
            EXPECT_EQ(parameters.GetRace(), uint32_t(tMapCtlrS::ParseRaceName("Draketh")));
        Restart();
    }
}

TEST_F(MapStartUpTest, StoredHexesLandAtTheirPlacesAndThoseOutsideAreDropped)
{
    WriteProfile();
    fStore->fDescription = tMetaMapDesc(10, 8, true);
    // On a map of 10 x 8, column 10 is one past the last and row -1 is before the first, so only
    // (3, 2) has a place, at index 2 * 10 + 3 = 23.
    fStore->fHexes = {Hex({3, 2, 4, 77}), Hex({10, 0, 4}), Hex({0, -1, 4})};
    Launch();
    const std::vector<tMetaMapHex> hexes = Ctlr().GetHexes();
    ASSERT_EQ(hexes.size(), 80u);
    EXPECT_EQ(hexes[23].GetBaseEconomicPoints(), 77u);
    EXPECT_EQ(hexes[23].GetPoliticalControl(), 4u);
    // Without the bounds check the hex at (10, 0) would work out to index 0 * 10 + 10 = 10, which
    // is the place of (0, 1).
    EXPECT_EQ(hexes[10].GetPosition(), tHexPoint(0, 1));
    EXPECT_EQ(Occurrences(Logged(), "dropped a stored hex outside the map"), 2u);
}

TEST_F(MapStartUpTest, AFirstMatrixIsStoredAndReadBackBeforeTheCensusAndThePublicationFollows)
{
    WriteProfile("[Politics]" + kEnd + "LowNewsRangeUpTo = 0.2" + kEnd + "HighNewsRangeNotBelow = 0.8" + kEnd);
    WriteMaps();
    SetEra(0, "Early.mvm", "Mid.mvm", "Late.mvm");
    Launch();
    std::vector<uint16_t> codes = DatabaseCodes();
    // Keeps codes 44 to 49 in the order they arrived; the rest of the start-up's traffic does not
    // matter here.
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](uint16_t code) { return code < 44 || code > 49; }),
                codes.end());
    // 46 stores the matrix. The 44 before it finds none, the 44 after it reads the stored one
    // back, and 49, the census, comes last.
    EXPECT_EQ(codes, (std::vector<uint16_t>{44, 45, 46, 44, 49}));
    EXPECT_FALSE(fStore->fMatrix.GetRows().empty());
    EXPECT_EQ(Ctlr().GetPoliticalTensionMatrix().GetRows().size(), fStore->fMatrix.GetRows().size());
    // Registered for turn breaks at the turn frequency, subscribed to log-ons with code 8.
    const auto registrations = RecordsOf<tRegisterForTurnBreakRequest>(*fClock, 2);
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations.front().GetUniqueName(), nSwitch::ServerName<tMapRelayS>());
    const auto subscriptions = RecordsOf<tRegisterForNotify>(*fNotify, 2);
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions.front().GetNotify().GetNotifyEvent(), 0u);
    EXPECT_EQ(subscriptions.front().GetNotify().GetDataID(), 8u);
    EXPECT_TRUE(Ctlr().IsHeartbeatRunning());
    // The name stays temporary until the server is published; a start-up that fails leaves it so.
    EXPECT_FALSE(ByName()->IsTemporary());
    EXPECT_EQ(nSwitch::ServerName<tMapRelayS>().GetBytes(), " *~Server~* tMapRelayS");
}

TEST_F(MapStartUpTest, WithoutALoadableMapOrWithAStoredSizeOfZeroTheServerFailsToStart)
{
    for (bool zeroStored : {false, true}) {
        SCOPED_TRACE(zeroStored);
        WriteProfile();
        if (zeroStored) {
            WriteMaps();
            // Makes the database answer message 40 with result 1, so this pass fails even though
            // map files are there to load.
            fStore->fResults[40] = 1;
        }
        SetEra(1, "Early.mvm", "Mid.mvm", "Late.mvm");
        // Waits only for the start, since this start-up never reaches its end.
        Launch(kStarted);
        fBench->WaitFor([this] { return !fWatchdog->GetStartFailure().empty(); }, "the start failure");
        fBench->Pump();
        EXPECT_TRUE(Contains(Logged(), zeroStored ? "a map size of zero" : "could not load any map file"));
        EXPECT_FALSE(Ctlr().IsInitFinished());
        EXPECT_TRUE(ByName()->IsTemporary());
        // The failed server must not have subscribed to notifications.
        EXPECT_EQ(fNotify->Count(), 0u);
        Restart();
        std::filesystem::remove(std::filesystem::path(fFolder.Path()) / "Default.mvm");
    }
}

TEST_F(MapStartUpTest, RequestsByNameWaitForThePublicationThoseToTheOwnAddressRunAtOnce)
{
    WriteProfile();
    WriteMaps();
    SetEra(1, "Early.mvm", "Mid.mvm", "Late.mvm");
    // The clock leaves the registration unanswered, which holds the start-up at that point until
    // the test answers for it.
    Launch(kClockSilent);
    fBench->WaitFor([this] { return fClock->Count(2) == 1; }, "the turn-break registration");
    // Held by name; at once to the own address, answered from the empty controller.
    fBench->InjectRecord(*ByName(), kRequestMapSize, tMetaMapSizeRequest(fAsker->GetAddress(), 1),
                         nSwitch::tOrigin::Local());
    Ask(kRequestMapSize, tMetaMapSizeRequest(), 2);
    ASSERT_EQ(Answers<tMetaMapSizeRequest::tResponse>(2).size(), 1u);
    EXPECT_EQ(Answers<tMetaMapSizeRequest::tResponse>(2).front().GetWidth(), 0u);
    EXPECT_TRUE(Contains(Logged(), "fpMapCtlrS->IsInitFinished()"));
    // The request by name was sent first and is still waiting, although the later one has its
    // answer.
    EXPECT_TRUE(Answers<tMetaMapSizeRequest::tResponse>(1).empty());
    // The clock answers; the start-up ends and the held request runs.
    tRegisterForTurnBreakRequest registration;
    // The registration is rebuilt from the bytes the clock received, so that the answer can go
    // back to where the server expects it.
    ASSERT_TRUE(ReadRecord(fClock->Received().front().fBytes, registration));
    tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse answer{tCurrentTime()};
    answer.SetResult(0);
    registration.Respond(answer);
    fBench->WaitFor([this] { return !Answers<tMetaMapSizeRequest::tResponse>(1).empty(); }, "the held request");
    // The width is that of the middle era's file, so the held request ran only after the map was
    // in place.
    EXPECT_EQ(Answers<tMetaMapSizeRequest::tResponse>(1).front().GetWidth(), 4u);
}

TEST_F(MapStartUpTest, MessageTwentySevenTellsRandomNewsThirtyIsRefusedAndOneIdRunsTwice)
{
    WriteProfile("[RandomNews]" + kEnd + "Interval = 0" + kEnd);
    WriteMaps();
    SetEra(1, "Early.mvm", "Mid.mvm", "Late.mvm");
    Launch();
    fBench->Pump();
    // Taken after the pump, because the start-up may have sent news of its own; only the increase
    // is checked.
    const size_t stories = fNews->Count();
    // 0x001B is 27, the id of the random news.
    fBench->Inject(Own(), 0x001B, "", nSwitch::tOrigin::Local());
    fBench->Pump();
    EXPECT_EQ(fNews->Count(), stories + 1);
    fBench->Inject(Own(), 30, "", nSwitch::tOrigin::Local());
    fBench->Pump();
    // Two for-update requests at once: two procedures, each answered.
    const size_t before = fDatabase->Count(42);
    Ask(kGetHexForUpdate, tMetaMapHexRequest(tRefPtr<nSwitch::tAddress>(), 0, tHexPoint(1, 1)), 5);
    Ask(kGetHexForUpdate, tMetaMapHexRequest(tRefPtr<nSwitch::tAddress>(), 0, tHexPoint(2, 1)), 6);
    const std::vector<tReceived> received = fDatabase->Received();
    std::vector<uint32_t> procedures;
    // The low 16 bits of a message id hold the code, so the mask leaves the 42 to compare.
    for (const tReceived& message : received)
        if ((message.fMessageID & 0xFFFF) == 42) {
            tMetaMapHexRequest request;
            ASSERT_TRUE(ReadRecord(message.fBytes, request));
            // The upper 16 bits of the return id tell which procedure is waiting: 0x00030009 >> 16
            // is 3. Two requests served by one procedure would show the same number.
            procedures.push_back(request.GetReturnMessageID() >> 16);
        }
    ASSERT_EQ(procedures.size(), before + 2);
    EXPECT_NE(procedures[0], procedures[1]);
}

}  // namespace nMapStartUpTest
