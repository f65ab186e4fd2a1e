// The player list over the bench, a fake character server and the recording UI: its
// entries and sorted rows under log-on and log-off events, the chat's away changes, the
// race styles, the details of a right click, and who may send it what.
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientPlayerList/AsyncClientPlayerListProcedures/PlayerListProcedures.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanelCreator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPlayerListTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using tPanel = tMetaClientPlayerListPanel;
using tResponse = tGetClientCharacterRequest::tGetClientCharacterResponse;

// Sets what a row depends on: the id finds the entry, the name gives text and order, the race
// gives the style.
tClientCharacter Character(uint32_t id, const std::string& name, int32_t race)
{
    tClientCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetCharacterName(name);
    character.SetRace(race);
    return character;
}

// Runs panels against the bench and the recording UI. The chat data is one shared instance, so it
// is emptied before and after each test; a change left behind would be applied by the next panel's
// first Update.
class PlayerListTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        tClientChatData::Instance().Clear();
    }
    void TearDown() override
    {
        tClientChatData::Instance().Clear();
        MapPanelFixture::TearDown();
    }
    tFakeRelay& CharacterServer() { return fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes()); }
    // Unlike Shown, this panel is on the switch and has an address, so its requests go out and
    // answers can reach it.
    tPanel& Served() { return ServedPanel<tPanel, tMetaClientPlayerListPanelCreator>(); }
    // A panel that is not on the switch, shown: it asks nobody.
    tPanel& Shown()
    {
        auto* panel = new tPanel;
        fServedHandlers.push_back(panel);
        panel->Show();
        return *panel;
    }
    // Reads what the UI was told, not the panel's own fRows, so a mismatch between the two shows
    // up.
    const std::vector<std::string>& Rows() { return fUI.fRows[tPanel::kListBox]; }
    const std::vector<int16_t>& Styles() { return fUI.fRowStyles[tPanel::kListBox]; }
    static void Away(const std::string& nick, bool away)
    {
        // Bits to set, then bits to clear: both cases clear 3, and away then sets 2, which is
        // kAway.
        tClientChatData::Instance().PushAwayChange({nick, away ? 2u : 0u, 3u});
    }
    // The list object names the list in a selection event, as on the real stage.
    static tGameEvent Click(int32_t row, uint32_t action,
                            uint32_t object = tRecordingClientUI::ListObject(tPanel::kListBox))
    {
        tGameEvent event;
        event.fType = tPanel::kListSelection;
        event.fData[0] = object;
        event.fData[1] = static_cast<uint32_t>(row);
        event.fData[2] = action;
        return event;
    }
};

TEST_F(PlayerListTest, RowsAreSortedByNameWithoutCaseAndEqualNamesKeepTheirArrival)
{
    struct tCase {
        const char* fName;
        std::vector<std::vector<tClientCharacter>> fArrivals;
        std::vector<std::string> fRows;
        size_t fEntries;
    };
    // Each inner list is one Update, so order is tried both within a batch and between batches.
    // "bob" and "Bob" share a key and stay as they arrived, while three blanks give an empty key
    // that sorts before the rest.
    const std::vector<tCase> cases = {
        {"two log-ons of one player", {{Character(5, "bob", 1)}, {Character(5, "bob", 1)}}, {"bob"}, 1},
        {"bob then Bob", {{Character(5, "bob", 1)}, {Character(6, "Bob", 2)}}, {"bob", "Bob"}, 2},
        {"Bob then bob", {{Character(6, "Bob", 2)}, {Character(5, "bob", 1)}}, {"Bob", "bob"}, 2},
        {"blanks sort first",
         {{Character(5, "zed", 1), Character(6, "   ", 1), Character(7, "A ma", 1)}},
         {"", "Ama", "zed"},
         3},
        {"id 0 is left out", {{Character(0, "nobody", 1), Character(7, "carol", 0)}}, {"carol"}, 1},
    };
    for (const tCase& rows : cases) {
        SCOPED_TRACE(rows.fName);
        // Every case shows a new panel on the same recorded list box, so the rows of the case
        // before are dropped first.
        fUI.fRows.clear();
        fUI.fRowStyles.clear();
        tPanel& panel = Shown();
        for (const auto& arrival : rows.fArrivals) {
            panel.AddCharacters(arrival);
            panel.Update();
        }
        EXPECT_EQ(Rows(), rows.fRows);
        EXPECT_EQ(panel.GetEntries().size(), rows.fEntries);
    }
}

// Feeds the same characters to one panel singly and to another in one Update, then compares the
// rows and styles. The first run goes through InsertRow, the second through the merge, so any
// difference between the two ways fails.
TEST_F(PlayerListTest, ManyAdditionsInOneUpdateGiveTheRowsAndOrderOfOneAtATimeAndKeepTheSelection)
{
    // Equal names across the rows there before and the batch, names of blanks, a second
    // log-on and a removal inside the batch.
    const std::vector<tClientCharacter> before = {Character(1, "mike", 2), Character(2, "bob", 1)};
    std::vector<tClientCharacter> batch;
    // 64 additions with ids 10 to 73, twice the count at which the merge starts.
    for (uint32_t i = 0; i < 2 * tPanel::kRefillRows; ++i) {
        const char* names[] = {"Bob", "MIKE", "zed", "  ", "al ice", "carol"};
        // The number is left out at every fourth name, so some names repeat exactly: i = 0 gives
        // "Bob", i = 1 gives "MIKE1", i = 8 gives "zed". Races run from 0 to 11, so 10 and 11 take
        // the grey style.
        batch.push_back(Character(10 + i, names[i % 6] + std::string(i % 4 == 0 ? "" : std::to_string(i % 3)),
                                  static_cast<int32_t>(i % 12)));
    }
    // Character 10 again, now with race 4 in place of 0: its style must change without a second
    // row.
    batch.push_back(Character(10, "Bob", 4));
    tPanel& single = Shown();
    for (const tClientCharacter& character : before) {
        single.AddCharacters({character});
        single.Update();
    }
    for (const tClientCharacter& character : batch) {
        single.AddCharacters({character});
        single.Update();
    }
    // Character 11 is "MIKE1", from i = 1.
    single.RemoveCharacter(nDatabase::tID(11));
    single.Update();
    const std::vector<std::string> rows = Rows();
    const std::vector<int16_t> styles = Styles();
    // 2 + 64 - 1 = 65 rows, as the repeated character 10 adds none.
    ASSERT_EQ(rows.size(), before.size() + 2 * tPanel::kRefillRows - 1);

    tPanel& panel = Shown();
    panel.AddCharacters(before);
    panel.Update();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"bob", "mike"}));
    // Row 1 is "mike". The merge moves it to another index, so the selection survives only if it
    // is followed by entry number.
    fUI.mListSelect(tPanel::kListBox, 1);
    panel.AddCharacters(batch);
    // Queued behind its own addition, so the entry is removed while its row still waits. That
    // leaves 63 rows to place, still enough for the merge.
    panel.RemoveCharacter(nDatabase::tID(11));
    panel.Update();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Styles(), styles);
    // Each row must also have been given its data, the entry number.
    EXPECT_EQ(fUI.fRowData[tPanel::kListBox].size(), rows.size());
    ASSERT_GE(fUI.mListSelected(tPanel::kListBox), 0);
    EXPECT_EQ(Rows()[static_cast<size_t>(fUI.mListSelected(tPanel::kListBox))], "mike");
    // Later single changes find their rows (the first "zed" to arrive is 18, race 8).
    panel.RemoveCharacter(nDatabase::tID(1));
    Away("zed", true);
    panel.Update();
    EXPECT_EQ(std::count(Rows().begin(), Rows().end(), "mike"), 0);
    const auto zed = std::find(Rows().begin(), Rows().end(), "zed");
    ASSERT_NE(zed, Rows().end());
    // Character 18 comes before the other "zed" entries both in arrival and among the rows, so it
    // takes the change: 8 + 10 = 18.
    EXPECT_EQ(Styles()[static_cast<size_t>(zed - Rows().begin())], tPanel::StyleOf(8, true));
}

TEST_F(PlayerListTest, AwayChangesDimTheRowAndASecondLogOnKeepsTheFlag)
{
    tPanel& panel = Shown();
    // Before the entry exists the change finds nothing and is dropped.
    Away("bob", true);
    panel.Update();
    panel.AddCharacters({Character(5, "bob", 1), Character(6, "alice", 3)});
    panel.Update();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"alice", "bob"}));
    // In row order, so alice's race 3 comes before bob's race 1.
    EXPECT_EQ(Styles(), (std::vector<int16_t>{3, 1}));
    Away("bob", true);
    panel.Update();
    EXPECT_EQ(Styles(), (std::vector<int16_t>{3, 11}));
    // The same character logs on again: its record is replaced, but its flags must stay.
    panel.AddCharacters({Character(5, "bob", 1)});
    panel.Update();
    EXPECT_EQ(Styles(), (std::vector<int16_t>{3, 11}));
    // Entries are in arrival order, so the front one is bob although alice has the first row.
    EXPECT_EQ(panel.GetEntries().front()->fFlags, 2u);
    Away("bob", false);
    Away("alice", true);
    panel.Update();
    // alice goes from 3 to 3 + 10 = 13, and bob returns from 11 to 1.
    EXPECT_EQ(Styles(), (std::vector<int16_t>{13, 1}));
    // A log-off removes the entry and its row; an unknown id changes nothing.
    panel.RemoveCharacter(nDatabase::tID(5));
    panel.RemoveCharacter(nDatabase::tID(99));
    panel.Update();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alice"}));
    EXPECT_EQ(panel.GetEntries().size(), 1u);
}

TEST_F(PlayerListTest, StylesComeFromTheRaceTableAndARaceOutsideItIsGrey)
{
    EXPECT_EQ(tPanel::StyleColour(1), 0x800064C0u);
    EXPECT_EQ(tPanel::StyleColour(11), 0x80003060u);
    // Races 12 and -1 lie outside the table and fall back to 9, or to 9 + 10 = 19 while away.
    const std::vector<std::tuple<int32_t, bool, int16_t>> cases = {
        {0, false, 0}, {1, false, 1}, {1, true, 11}, {9, false, 9}, {12, false, 9}, {12, true, 19}, {-1, true, 19}};
    for (const auto& [race, away, style] : cases)
        EXPECT_EQ(tPanel::StyleOf(race, away), style) << race << " " << away;
    tPanel& panel = Shown();
    // Show installs the bright and the dimmed styles together, 2 * 10.
    ASSERT_EQ(fUI.fStyles[tPanel::kListBox].size(), 20u);
    EXPECT_EQ(fUI.fStyles[tPanel::kListBox][1], (std::array<uint32_t, 3>{0x800064C0u, 0x80000000u, 0x800064C0u}));
    // The fallback is tried once more through a real addition, so the row itself has to carry
    // style 9.
    panel.AddCharacters({Character(5, "zork", 12)});
    panel.Update();
    EXPECT_EQ(Styles(), (std::vector<int16_t>{9}));
}

TEST_F(PlayerListTest, ARightClickAsksForTheDetailsWhichGoIntoTheChat)
{
    // Set up before the panel is shown, because the start-up sends its request to this relay.
    tFakeRelay& characters = CharacterServer();
    tPanel& panel = Served();
    panel.Show();
    PumpUntil([&] { return characters.Count(tPanel::kClientCharacters) == 1; }, "the start-up's request");
    tGetClientCharacterRequest all;
    ASSERT_TRUE(ReadRecord(characters.Received().front().fBytes, all));
    // An empty id list together with humans only asks for every human character.
    EXPECT_TRUE(all.GetCharacterIDs().empty());
    EXPECT_TRUE(all.GetHumansOnly());
    // Address and code are taken from the request, so the answer reaches the waiting tInitialize
    // at its state 1.
    fBench->InjectRecord(*all.GetReturnAddress(), all.GetReturnMessageID(),
                         tResponse({Character(5, "bob", 1), Character(6, "alice", 3)}), BenchOrigin(1));
    PumpUntil(
        [&] {
            // The answer only queues the characters, so Update has to run inside the wait before
            // rows appear.
            panel.Update();
            return Rows().size() == 2;
        },
        "the rows");
    // A left click, a click beside the rows and an event naming the control id instead
    // of the list object ask nothing.
    panel.HandleUIEvent(Click(1, 5));
    panel.HandleUIEvent(Click(-1, tPanel::kRightRelease));
    panel.HandleUIEvent(Click(1, tPanel::kRightRelease, static_cast<uint32_t>(tPanel::kListBox)));
    // Lets a wrongly sent request arrive before the count is checked.
    PumpAll();
    EXPECT_EQ(characters.Count(tPanel::kClientCharacters), 1u);
    // alice sorts first, so row 1 is bob and the request must name id 5.
    panel.HandleUIEvent(Click(1, tPanel::kRightRelease));
    PumpUntil([&] { return characters.Count(tPanel::kClientCharacters) == 2; }, "the details request");
    tGetClientCharacterRequest one;
    ASSERT_TRUE(ReadRecord(characters.Received().back().fBytes, one));
    ASSERT_EQ(one.GetCharacterIDs().size(), 1u);
    EXPECT_EQ(one.GetCharacterIDs().front().Get(), 5u);
    EXPECT_EQ(one.GetReturnMessageID(), static_cast<uint32_t>(tPanel::kReceived));

    // The blank in the name must be gone from the chat line.
    tClientCharacter bob = Character(5, "b ob", 1);
    bob.SetRank(0);
    bob.SetRating(1234);
    bob.SetPoliticalControl(1);
    bob.SetCurrentPrestige(40);
    bob.SetLifetimePrestige(90);
    tServCharacter::tShipCache ship;
    ship.SetName("Vigil");
    ship.SetClassType(3);
    *bob.GetShipCache() = {ship};
    // Sent to the panel and not to a procedure, so it starts a new tCharacterReceived.
    fBench->InjectRecord(*panel.GetAddress(), tPanel::kReceived, tResponse({bob}), BenchOrigin(1));
    // The details are printed only by Update, which has not run since the injection, so this drops
    // older lines alone.
    fMapServices.fChat.clear();
    PumpUntil(
        [&] {
            panel.Update();
            // Four lines: the name with rank and rating, the empire, the prestige and the one
            // ship.
            return fMapServices.fChat.size() >= 4;
        },
        "the details");
    std::string rank;
    std::string empire;
    tPanelMgr::GetRankName(rank, 0);
    tPanelMgr::GetFullEmpireName(empire, 1);
    // The recorder ends each line with its colour as a decimal number. The ship line has three
    // blanks before it, two from the panel's text and one from the recorder.
    const std::vector<std::string> expected = {
        rank + " bob ( 1234 ) " + std::to_string(0x145514), "Empire : " + empire + " " + std::to_string(0x806000),
        "Prestige : 40 / 90 " + std::to_string(0x806000), "( Frigate ) Vigil   " + std::to_string(0x806000)};
    EXPECT_EQ(fMapServices.fChat, expected);
}

TEST_F(PlayerListTest, ALogOnEventAsksForThatCharacterAndALogOffRemovesIt)
{
    tFakeRelay& characters = CharacterServer();
    tPanel& panel = Served();
    panel.Show();
    // Gives the list a row that bob's removal must leave alone.
    panel.AddCharacters({Character(6, "alice", 3)});
    panel.Update();
    // The third value is the extra ID, here character 5.
    fBench->InjectRecord(*panel.GetAddress(), tPanel::kLoggedOn, tNotifyEvent(0, 0, 5), BenchOrigin(1));
    PumpUntil([&] { return characters.Count(tPanel::kClientCharacters) >= 1; }, "the log-on's request");
    tGetClientCharacterRequest one;
    ASSERT_TRUE(ReadRecord(characters.Received().back().fBytes, one));
    ASSERT_EQ(one.GetCharacterIDs().size(), 1u);
    EXPECT_EQ(one.GetCharacterIDs().front().Get(), 5u);
    // Goes back to the procedure's address with the code from the request, where state 3 adds the
    // character.
    fBench->InjectRecord(*one.GetReturnAddress(), one.GetReturnMessageID(), tResponse({Character(5, "bob", 1)}),
                         BenchOrigin(1));
    PumpUntil(
        [&] {
            panel.Update();
            return Rows().size() == 2;
        },
        "bob's row");
    // Code 3 again, but at the panel's address, where it is the log-off event.
    fBench->InjectRecord(*panel.GetAddress(), tPanel::kLoggedOff, tNotifyEvent(0, 1, 5), BenchOrigin(1));
    PumpUntil(
        [&] {
            panel.Update();
            return Rows().size() == 1;
        },
        "bob's removal");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alice"}));
}

TEST_F(PlayerListTest, AClientOrAForgedLocalStartRunsNothingAndIsCounted)
{
    tPanel& panel = Served();
    struct tCase {
        const char* fName;
        uint16_t fCode;
        uint8_t fSender;
    };
    // Sender 1 is a server, 2 and 3 are clients. The start-up is refused even from a server, since
    // SelfSentCodes keeps that code for the panel's own process.
    const std::vector<tCase> cases = {
        {"start-up from a server", tPanel::kInitialize, 1},
        {"log-on event from a client", tPanel::kLoggedOn, 2},
        {"log-off event from another client", tPanel::kLoggedOff, 3},
        {"details from a client", tPanel::kReceived, 2},
    };
    panel.Show();
    panel.AddCharacters({Character(5, "bob", 1)});
    panel.Update();
    for (const tCase& refused : cases) {
        SCOPED_TRACE(refused.fName);
        // Read anew for each case, so every packet must raise it by exactly one.
        const uint64_t count = panel.RefusedCount();
        // Every case carries an event for character 5, so a log-off that got through would take
        // bob's row away.
        fBench->InjectRecord(*panel.GetAddress(), refused.fCode, tNotifyEvent(0, 1, 5), BenchOrigin(refused.fSender));
        PumpAll();
        // Applies whatever a packet may have queued, so that the row check below would notice it.
        panel.Update();
        EXPECT_EQ(panel.RefusedCount(), count + 1);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"bob"}));
    }
}

}  // namespace nPlayerListTest
