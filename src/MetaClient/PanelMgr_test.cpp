/*
 * Drives the panel manager through a recording UI, fake panels and fake services. A test usually
 * enters a campaign with EnterAs(), posts events, calls Update() and then compares the UI's
 * records, the manager's state and the shared FakeLog(), which is cleared just before the step
 * being measured. Tests that change program-wide state, such as the game state stack, the
 * character set, the settings or the working folder, put it back for those that follow.
 */
#include "MetaClient/PanelMgr.h"

#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/testing/FakePanels.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"
#include "ui/MessagePool.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace nPanelMgrTest {

using namespace nMetaClientTest;

// The screens below the campaign: the selector and the one that opened the campaign.
class tPlainState : public tGameState {
public:
    // Only the pointer is kept, so the name must outlive the state; the tests pass literals.
    explicit tPlainState(const char* name) : fName(name) {}
    const char* GetName() const override { return fName; }

private:
    const char* fName;
};

// Picks the log lines that start with "Event ", in order. Searching backwards from position 0 can
// match only at the start, so a line with the word further in is left out.
std::vector<std::string> EventLines()
{
    std::vector<std::string> lines;
    for (const std::string& line : FakeLog())
        if (line.rfind("Event ", 0) == 0)
            lines.push_back(line);
    return lines;
}

class PanelMgrTest : public PanelMgrFixture {};

// One campaign kind: the game type to enter with, the side bar index expected to open, whether the
// player list panel is made, and whether the single-player banner shows.
struct tEntryCase {
    int32_t fGameType;
    int32_t fSideBar;
    bool fPlayerListMade;
    bool fBanner;
};

class PanelMgrEntry : public PanelMgrFixture, public testing::WithParamInterface<tEntryCase> {};

TEST_P(PanelMgrEntry, TheFirstEntryOpensTheMapTabAndTheSideBarOfTheCampaignKind)
{
    const tEntryCase& c = GetParam();
    tPanelMgr& manager = EnterAs(c.fGameType);
    EXPECT_EQ(manager.GetCurrentTab(), 0);
    // The navigator's radio value is 1 while the tab is 0, so the two numberings differ by one
    // here.
    EXPECT_EQ(fUI.fValues[tRecordingClientUI::Key("InitialMeta", "MetaMainNavigatorRadio")], 1);
    EXPECT_EQ(CountIn(FakeLog(), "Show map"), 1u);
    EXPECT_EQ(CountIn(FakeLog(), "Show player info"), 1u);
    EXPECT_EQ(CountIn(FakeLog(), "Show chat"), 1u);
    EXPECT_EQ(manager.GetCurrentSideBar(), c.fSideBar);
    // The player list is registered as online only, so its maker must not run at all for type 4;
    // hiding the panel would not be enough.
    EXPECT_EQ(CountIn(FakeLog(), "make player list"), c.fPlayerListMade ? 1u : 0u);
    EXPECT_EQ(fUI.mIsAvailable("MetaSideBarRadio/MetaSideBar_PlayerList"), c.fGameType == 5);
    EXPECT_EQ(fUI.mIsShown("SinglePlayerBannerBar"), c.fBanner);
    EXPECT_EQ(fUI.mCount("show InitialMeta 1 table 800x600"), 1u);
    EXPECT_EQ(fUI.mCount("fix InitialMeta/cRaceIcons 4"), 1u);
    // The exact size catches a command added or lost by accident. A deliberate change to the
    // command table needs this number changed too.
    EXPECT_EQ(fUI.fCommands.size(), 36u);
    EXPECT_EQ(fUI.fCommands["LeaveMeta"], 0x10001);
    EXPECT_EQ(fUI.fCommands["mapcenter"], 0x11806);
    EXPECT_EQ(fUI.fCommands["ConfirmQuit"], 0x10003);
    EXPECT_EQ(fUI.fBoundValues.count("NewSavedGameName"), 1u);
    EXPECT_EQ(fUI.fBoundValues.count("MetaDropListThree"), 1u);
    EXPECT_TRUE(IsPanelMgrRunning());
    EXPECT_TRUE(manager.IsActive());
}

// Type 4 opens side bar 1, the help list, under the banner. Type 5 opens side bar 0, the player
// list, without it.
INSTANTIATE_TEST_SUITE_P(Kinds, PanelMgrEntry,
                         testing::Values(tEntryCase{4, 1, false, true}, tEntryCase{5, 0, true, false}));

TEST_F(PanelMgrTest, EscapeBecomesEvent260AndReachesThePanels)
{
    tPanelMgr& manager = EnterAs(4);
    tGameEvent key;
    key.fType = tPanelMgr::kKeyPress;
    key.fKey = tPanelMgr::kEscapeKey;
    // The filter rewrites the event in place: the type becomes 260 and the key 259. Both are plain
    // numbers here, so a change of the constants would show.
    manager.FilterKeyDown(key);
    EXPECT_EQ(key.fType, 260u);
    EXPECT_EQ(key.fKey, 259);
    FakeLog().clear();
    Post(key.fType, key.fKey);
    manager.Update();
    // The order is that of DispatchEvent(): the open tab, the side bar, then the fixed panels. For
    // type 4 the side bar is the help list.
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"Event map 260", "Event help list 260", "Event player info 260",
                                                      "Event chat 260"}));
}

TEST_F(PanelMgrTest, LeavingOpensTheMedalsTabBehindTheConfirmationAndCancelReturns)
{
    tPanelMgr& manager = EnterAs(4);
    ChooseTab(2);
    ASSERT_EQ(manager.GetCurrentTab(), 2);
    Post(tPanelMgr::kLeave);
    manager.Update();
    // The medals tab opens behind the question, while the manager remembers tab 2 for a cancel.
    EXPECT_EQ(manager.GetCurrentTab(), 5);
    EXPECT_TRUE(manager.IsQuitConfirmationShown());
    EXPECT_TRUE(fUI.mIsShown("Exit_Meta"));
    EXPECT_EQ(fUI.mCount("show Exit_Meta 0 640x480"), 1u);
    EXPECT_EQ(fServices.fDialogCloses, 1);
    FakeLog().clear();
    // An event that is neither answer to the question; it must be swallowed and not passed to the
    // panels.
    Post(0x1000F);
    manager.Update();
    EXPECT_TRUE(EventLines().empty());
    Post(tPanelMgr::kCancelQuit);
    manager.Update();
    EXPECT_FALSE(manager.IsQuitConfirmationShown());
    EXPECT_EQ(manager.GetCurrentTab(), 2);
    EXPECT_FALSE(fUI.mIsShown("Exit_Meta"));
    // The log was cleared after the leave, so this one line comes from the cancel reopening the
    // tab.
    EXPECT_EQ(CountIn(FakeLog(), "Show news"), 1u);
}

TEST_F(PanelMgrTest, PanelsAreMadeOnceAndTheTabOpenBeforeAnExitReopens)
{
    tPanelMgr& manager = EnterAs(4);
    ChooseTab(2);
    // Two rounds of leaving and entering show that an exit takes down the scene, commands and
    // bound values but keeps the panels and the current tab.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(manager.Exit());
        EXPECT_FALSE(manager.IsActive());
        EXPECT_FALSE(fUI.mIsShown("InitialMeta"));
        EXPECT_TRUE(fUI.fCommands.empty());
        EXPECT_TRUE(fUI.fBoundValues.empty());
        EXPECT_TRUE(manager.Enter());
        EXPECT_EQ(manager.GetCurrentTab(), 2);
    }
    // One showing from ChooseTab() and one from each of the two entries make three.
    EXPECT_EQ(CountIn(FakeLog(), "Show news"), 3u);
    // Makers run on the first entry only; a second "make" line would mean that an entry replaced
    // panels still in use.
    for (const char* name : {"map", "news", "medals", "chat", "player info", "help list", "player relay"})
        EXPECT_EQ(CountIn(FakeLog(), std::string("make ") + name), 1u) << name;
}

TEST_F(PanelMgrTest, AClickWhileASceneIsQueuedForClearingHidesItAndReachesNoPanel)
{
    tPanelMgr& manager = EnterAs(4);
    // Puts the scene straight into the recorder's set of shown scenes, with no real scene behind
    // it.
    fUI.fShown.insert("X");
    manager.ClearSceneOnNextClick("X");
    FakeLog().clear();
    Post(tPanelMgr::kKeyPress, 65);
    manager.Update();
    EXPECT_FALSE(fUI.mIsShown("X"));
    EXPECT_EQ(fUI.mCount("hide X"), 1u);
    EXPECT_TRUE(EventLines().empty());
    // The first key was used up by the clearing. The same key now reaches the four open panels:
    // map, help list, player info and chat.
    Post(tPanelMgr::kKeyPress, 65);
    manager.Update();
    EXPECT_EQ(EventLines().size(), 4u);
}

TEST_F(PanelMgrTest, ATabWithoutAPanelCannotBeSelected)
{
    // Must come before EnterAs(), because the manager makes its panels from the registered makers
    // on entry.
    nPanelMgrSlots::Slots().fTabPanels.erase(3);
    tPanelMgr& manager = EnterAs(5);
    EXPECT_EQ(manager.GetTabPanel(3), nullptr);
    ChooseTab(3);
    EXPECT_EQ(manager.GetCurrentTab(), 0);
    // The choice is refused before the open tab is touched, so the map is not even hidden for a
    // moment.
    EXPECT_EQ(CountIn(FakeLog(), "Hide map"), 0u);
    // The empty place does not shift the later ones: the ship yard keeps number 4.
    EXPECT_EQ(PanelName(manager.GetTabPanel(4)), "shipyard");
}

TEST_F(PanelMgrTest, APanelThatIsDisabledGreysItsButtonAndLeavesItsTab)
{
    tPanelMgr& manager = EnterAs(4);
    ChooseTab(2);
    // Disabling the open tab's panel must also move the player off it, back to tab 0, since its
    // button can no longer be used.
    manager.GetTabPanel(2)->SetEnabled(false);
    EXPECT_FALSE(fUI.mIsAvailable("InitialMeta/MetaMain_News"));
    EXPECT_FALSE(manager.GetTabPanel(2)->IsEnabled());
    EXPECT_EQ(manager.GetCurrentTab(), 0);
    manager.GetTabPanel(2)->SetEnabled(true);
    EXPECT_TRUE(fUI.mIsAvailable("InitialMeta/MetaMain_News"));
}

TEST_F(PanelMgrTest, ALostLinkShowsTheErrorAndDropsEverythingButItsOk)
{
    tPanelMgr& manager = EnterAs(5);
    // The error dialog appears instead of a reconnect, so IsOnlineStack() is false here even
    // though the game type is 5.
    manager.OnConnectionLost(0);
    manager.Update();
    EXPECT_TRUE(fUI.mIsShown("General_Error"));
    EXPECT_EQ(fUI.fTexts["ErrorMessage"], "Your connection to the server has been lost.");
    FakeLog().clear();
    // Both events are drained and dropped while the dialog stands: no quit confirmation opens, no
    // panel hears the key, and the shutdown waits for the OK.
    Post(tPanelMgr::kLeave);
    Post(tPanelMgr::kKeyPress, 65);
    manager.Update();
    EXPECT_TRUE(EventLines().empty());
    EXPECT_FALSE(manager.IsQuitConfirmationShown());
    EXPECT_FALSE(manager.IsShuttingDown());
    Post(tPanelMgr::kErrorOk);
    manager.Update();
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
    // The OK runs the shutdown within the same update, so the map panel is already deleted.
    EXPECT_EQ(CountIn(FakeLog(), "~map"), 1u);
    EXPECT_FALSE(IsPanelMgrRunning());
}

// Whether the fake services report missions, and the tab that must be open after the OK.
struct tDraftCase {
    bool fMissionsOffered;
    int32_t fTabAfter;
};

class PanelMgrDraft : public PanelMgrFixture, public testing::WithParamInterface<tDraftCase> {};

TEST_P(PanelMgrDraft, TheDraftedMessageShowsEachTimeAndItsOkOpensMissionsOrTheMap)
{
    fServices.fMissionsOffered = GetParam().fMissionsOffered;
    tPanelMgr& manager = EnterAs(4);
    ChooseTab(2);
    manager.PostDrafted();
    manager.Update();
    EXPECT_EQ(CountIn(FakeLog(), "Hide news"), 1u);
    EXPECT_EQ(fUI.fTexts["ErrorMessage"], "You have been drafted into a mission...");
    // A second draft before the OK shows the scene and sets the text again, which is why both
    // counts below are 2.
    manager.PostDrafted();
    manager.Update();
    EXPECT_EQ(fUI.mCount("show General_Error 0 640x480"), 2u);
    EXPECT_EQ(fUI.mCount("text ErrorMessage You have been drafted into a mission..."), 2u);
    Post(tPanelMgr::kErrorOk);
    manager.Update();
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
    EXPECT_EQ(manager.GetCurrentTab(), GetParam().fTabAfter);
    // The button follows the same answer as the tab, refreshed at the end of the update.
    EXPECT_EQ(fUI.mIsAvailable("InitialMeta/MetaMain_Missions"), GetParam().fMissionsOffered);
}

// With missions the OK leads to tab 1, without them to the map, tab 0.
INSTANTIATE_TEST_SUITE_P(Missions, PanelMgrDraft, testing::Values(tDraftCase{true, 1}, tDraftCase{false, 0}));

TEST_F(PanelMgrTest, TheLineBuffersRedrawTheirListsOnceWhenChanged)
{
    tPanelMgr& manager = EnterAs(4);
    // The pools are shared by the whole program, so changes left from before are taken out first;
    // otherwise the first update would redraw and spoil the zero below.
    ChatPool().TakeChangedFlag();
    NewsPool().TakeChangedFlag();
    manager.Update();
    EXPECT_EQ(fUI.mCount("refresh chat"), 0u);
    ChatPool().AddLine(tString("hello"), 0, tMessagePool::tMeasure{});
    manager.Update();
    // The first of these two updates takes the changed flag, so the second must not redraw.
    manager.Update();
    EXPECT_EQ(fUI.mCount("refresh chat"), 1u);
    EXPECT_EQ(fUI.mCount("refresh chat2"), 1u);
    EXPECT_EQ(fUI.mCount("refresh news"), 0u);
    // Update() ran three times, and polling and the mission controller do not depend on changed
    // lines, so both count 3.
    EXPECT_EQ(CountIn(FakeLog(), "Poll map"), 3u);
    EXPECT_EQ(CountIn(FakeLog(), "Poll help list"), 3u);
    EXPECT_EQ(fServices.fUpdates, 3);
}

TEST_F(PanelMgrTest, AChatLineQueuedOnAnotherThreadReachesTheChatWindowAtTheNextUpdate)
{
    tPanelMgr& manager = EnterAs(4);
    tClientChatData::Instance().Clear();
    const int32_t before = ChatPool().GetCount();
    // Uses a default service object directly, not the fixture's fake, so the line takes the real
    // path through the chat queue.
    std::thread pool([] { nMetaClient::tPanelMgrServices().AddChatLine("Hit spacebar to continue...", 255); });
    pool.join();
    // Queuing alone must not touch the window's pool; the line moves there in Update(), on the
    // main thread.
    EXPECT_EQ(ChatPool().GetCount(), before);
    manager.Update();
    ASSERT_EQ(ChatPool().GetCount(), before + 1);
    // Lines count from 0, so the old count is the index of the new line.
    const tMessagePool::tLine& line = ChatPool().GetLine(before);
    EXPECT_STREQ(line.fText.mGetChars(), "Hit spacebar to continue...");
    EXPECT_EQ(line.fColour, 255u);
    EXPECT_TRUE(tClientChatData::Instance().HasNoLines());
}

// The campaign start flag and the name of the state expected on top once the shutdown is complete.
struct tShutdownCase {
    bool fStartFlag;
    const char* fStateAfter;
};

class PanelMgrShutdown : public PanelMgrFixture, public testing::WithParamInterface<tShutdownCase> {};

TEST_P(PanelMgrShutdown, ItDeletesInOrderThenReturnsPastTheOpenerWhenTheStartFlagIsSet)
{
    tPlainState selector("selector");
    tPlainState opener("opener");
    // The state stack becomes selector, opener, manager, so the state left at the end shows how
    // far the shutdown went back.
    ASSERT_TRUE(tGameStateMgr::SwitchState(&selector));
    ASSERT_TRUE(tGameStateMgr::PushState(&opener));
    tPanelMgr& manager = EnterAs(4);
    gCharacterLogOnCtlr = new tLoggingLogOnController;
    gCampaignStartFlag = GetParam().fStartFlag;
    FakeLog().clear();
    // Three events in one frame: the leave opens the question, the confirmation starts the
    // shutdown, and the last leave must not be handled. Had it been, the question would be showing
    // again.
    Post(tPanelMgr::kLeave);
    Post(tPanelMgr::kConfirmQuit);
    Post(tPanelMgr::kLeave);
    manager.Update();
    EXPECT_TRUE(manager.IsShuttingDown());
    EXPECT_EQ(gCharacterLogOnCtlr, nullptr);
    // The log-on controller goes first, then the tabs in order, the fixed panels, the side bar and
    // the relays they may use, and last the mission relay.
    const std::vector<std::string> expected = {"~log-on controller",
                                               "~map",
                                               "~missions",
                                               "~news",
                                               "~supply",
                                               "~shipyard",
                                               "~medals",
                                               "~player info",
                                               "~chat",
                                               "~help list",
                                               "~player relay",
                                               "~messenger relay",
                                               "release mission relay"};
    std::vector<std::string> deletions;
    for (const std::string& line : FakeLog())
        if (line[0] == '~' || line.rfind("release", 0) == 0)
            deletions.push_back(line);
    EXPECT_EQ(deletions, expected);
    EXPECT_FALSE(manager.IsQuitConfirmationShown());
    // Deleting the panels does not yet leave the state; that takes the next update, which sees the
    // shutdown running and finishes it.
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &manager);
    manager.Update();
    EXPECT_EQ(GameInfo().GetGameType(), 0);
    EXPECT_STREQ(tGameStateMgr::GetCurrentState()->GetName(), GetParam().fStateAfter);
    EXPECT_EQ(manager.GetCurrentTab(), -1);
    // The states are locals of this test, so the stack must let go of them before they are
    // destroyed.
    tGameStateMgr::ResetForTesting();
}

// With the flag set the opener is skipped and the selector comes up; without it the opener is
// next.
INSTANTIATE_TEST_SUITE_P(StartFlag, PanelMgrShutdown,
                         testing::Values(tShutdownCase{true, "selector"}, tShutdownCase{false, "opener"}));

TEST_F(PanelMgrTest, AProgramClosingInTheCampaignDeletesThePanelsAndRelaysAtExit)
{
    tPanelMgr& manager = EnterAs(4);
    FakeLog().clear();
    // Ends the program's states without a leave or a confirmation, so the clean-up has to come
    // from the exit itself.
    tGameStateMgr::Shutdown();
    size_t deleted = 0;
    for (const std::string& line : FakeLog())
        deleted += line[0] == '~' ? 1 : 0;
    // For type 4 the three panels are player info, chat and the help list, as the player list is
    // not made: 6 + 3 + 2 = 11.
    EXPECT_EQ(deleted, 11u) << "six tabs, three panels and two relays";
    EXPECT_EQ(manager.GetTabPanel(0), nullptr);
    EXPECT_TRUE(manager.GetRelays().empty());
    tGameStateMgr::ResetForTesting();
}

TEST_F(PanelMgrTest, TheControlTableHoldsTheFourRowsThenThePanelsRowsInOrder)
{
    // Order 5 is registered before order 0 on purpose: the table must follow the order numbers,
    // not the sequence of registration.
    nPanelMgrSlots::RegisterControlRows(5, {{0x12000, "HelpRow"}});
    nPanelMgrSlots::RegisterControlRows(0, {{0x11000, "InfoRow"}, {0x11001, "InfoRow2"}});
    EnterAs(4);
    std::vector<std::pair<int32_t, std::string>> rows;
    // The table has no length; an entry with the id 0x7FFFFFFF marks its end.
    for (const tControlTableEntry* entry = tPanelMgr::Instance().GetControlTable(); entry->fId != 0x7FFFFFFF; ++entry)
        rows.emplace_back(entry->fId, entry->fName);
    // The first four rows are the manager's own, then come the two rows of order 0 and the one of
    // order 5.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0x1000D, "MetaSideBarList"}, {0x10009, "SavedListcol1"}, {0x1000A, "SavedListcol2"},
        {0x1000B, "SavedListcol3"},   {0x11000, "InfoRow"},       {0x11001, "InfoRow2"},
        {0x12000, "HelpRow"}};
    EXPECT_EQ(rows, expected);
}

TEST_F(PanelMgrTest, TheManagerIsListedByItsName)
{
    tPanelMgr* manager = &tPanelMgr::Instance();
    EXPECT_EQ(tGameStateMgr::FindStateByName("PanelMgr"), manager);
}

struct tNameCase {
    int32_t fValue;
    const char* fEnglish;
    const char* fGerman;
};

class PanelMgrRankNames : public testing::TestWithParam<tNameCase> {
protected:
    // Puts character set 0 back even when an expectation fails, so later tests do not start with
    // the German names.
    ~PanelMgrRankNames() override { SetASCIICharacterSet(0); }
};

TEST_P(PanelMgrRankNames, RanksHaveTheirNameInEitherLanguage)
{
    std::string text;
    SetASCIICharacterSet(0);
    EXPECT_EQ(tPanelMgr::GetRankName(text, GetParam().fValue), GetParam().fEnglish);
    // The same text object is passed again, so the second name must replace the first and not be
    // added to it.
    SetASCIICharacterSet(1);
    EXPECT_EQ(tPanelMgr::GetRankName(text, GetParam().fValue), GetParam().fGerman);
}

// The cases include the edges: -1 has a name of its own and 7 is the last rank, while -2 and 8 lie
// just outside and give the same text in both languages.
INSTANTIATE_TEST_SUITE_P(Ranks, PanelMgrRankNames,
                         testing::Values(tNameCase{2, "Lt. Commander", "Lieutenant Commander"},
                                         tNameCase{-1, "Undefined Rank", "Undefined Rank"},
                                         tNameCase{5, "Rear Admiral", "Konteradmiral"},
                                         tNameCase{7, "Fleet Admiral", "Flottenadmiral"},
                                         tNameCase{8, "Uknown Rank", "Uknown Rank"},
                                         tNameCase{-2, "Uknown Rank", "Uknown Rank"}));

TEST(PanelMgrNames, ClassTypesHaveTheirNamesAndThirteenIsUnknown)
{
    std::string text;
    // Checks both ends and the gap: -1 and 19 are the outermost named values, -2 and 20 lie beyond
    // them, and 13 is unknown although 12 and 14 have names.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {-1, "NoClassType"},  {0, "Shuttle"},  {12, "Battleship"}, {13, "Unknown"},
        {14, "Base Station"}, {19, "Special"}, {20, "Unknown"},    {-2, "Unknown"}};
    for (const auto& [value, name] : cases)
        EXPECT_EQ(tPanelMgr::GetClassTypeName(text, value), name) << value;
}

TEST(PanelMgrNames, FullEmpireNamesComeFromTheCommonSettings)
{
    nPlatform::tTestFolder folder;
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    // The settings file is found through the working folder, so the test moves into its own folder
    // before writing the files.
    std::filesystem::current_path(folder.Path());
    folder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
    folder.Write("Profiles/Races.gf", "Name = RaceNames\r\n[FullEmpireNames]\r\na = \"Union\"\r\nb = \"Realm\"\r\n");
    // Drops settings loaded earlier, so that the next use reads the files just written.
    tCommonSettings::ResetInstance();
    std::string text;
    // Names count from 0 in the order of the section: 1 is the second entry, "Realm". With two
    // entries, 2 is past the end, and -1 is out of range as well.
    EXPECT_EQ(tPanelMgr::GetFullEmpireName(text, 1), "Realm");
    EXPECT_EQ(tPanelMgr::GetFullEmpireName(text, 2), "???");
    EXPECT_EQ(tPanelMgr::GetFullEmpireName(text, -1), "???");
    // The old folder comes back before the test folder is destroyed, and the reset after it keeps
    // these settings from reaching later tests.
    std::filesystem::current_path(oldFolder);
    tCommonSettings::ResetInstance();
}

}  // namespace nPanelMgrTest
