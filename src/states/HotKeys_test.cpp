/*
 * Drives the hot key screen through the game state manager with recorded controls and scenes,
 * while the key map and voice manager are used directly. The fixture works on a copy of the
 * bindings file in a test folder, so saving and reloading can be checked without touching the
 * source data. A typical test opens the screen, sends a command or key, runs a frame so that
 * Update takes it, and then compares the texts, the map, the shown scenes or the file. The last
 * test stands apart: it compiles the sample scenes and checks that they place the controls the row
 * table names.
 */
#include "states/HotKeys.h"

#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "app/GameStateMgr.h"
#include "app/ShellTrace.h"
#include "battle/screen/BattleKeyBindings.h"
#include "platform/testing/FolderTestSupport.h"
#include "sound/VoiceManager.h"
#include "states/testing/ScreenTestSupport.h"
#include "tools/castc/Castc.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace nHotKeysTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;

// Counted from 0, so the row's control sends 0x10004 + 3 = 0x10007.
constexpr uint32_t kHelmHoldRow = 3;
constexpr uint32_t kHelmHoldCommand = 0x10042;
// The screen keeps these codes private to its source file, so they are repeated here and must be
// changed together with it.
constexpr uint32_t kOptionsTab = 0x10000, kOptionsDone = 0x10002, kOptions2 = 0x1004F, kOptionsFrame = 0x10050,
                   kVoiceOptions = 0x10051;

using tBindingTuple = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

// Gives a copy of the map's main bindings that can be compared with ==. The map must already be
// loaded, as the pointer is used without a check.
std::vector<tBindingTuple> MainList()
{
    std::vector<tBindingTuple> rows;
    for (const tKeyBindings::tBinding& b : GetBattleKeyMap()->mGetMain())
        rows.emplace_back(b.fKey, b.fCommand, b.fControlMode, b.fShiftMode, b.fData);
    // A load adds the file's keys in its own order; an edit adds its binding last.
    std::sort(rows.begin(), rows.end());
    // Sorting whole tuples makes two lists equal when they hold the same bindings, whatever order
    // these were added in.
    return rows;
}

class HotKeysTest : public ScreenTest {
protected:
    // The file root is moved to the test folder before the map is reset and the file is written,
    // so the first load in a test reads this fresh copy.
    void SetUp() override
    {
        ScreenTest::SetUp();
        fOldRoot = GetCRTFileRoot();
        SetCRTFileRootForTesting(fFolder.Path());
        ResetBattleKeyMapForTesting();
        ResetVoiceManager();
        fFolder.Write(kBindingsFile,
                      nPlatform::ReadFileText(std::string(QV_SOURCE_DIR) + "/data/src/specs/bindings.ini"));
    }
    // Undoes SetUp in the same spirit: the shared map and voice manager are reset and the old root
    // is back before the base class cleans up, so no edit reaches the next test.
    void TearDown() override
    {
        ResetBattleKeyMapForTesting();
        ResetVoiceManager();
        SetCRTFileRootForTesting(fOldRoot);
        ScreenTest::TearDown();
    }
    void Open()
    {
        // "Previous" is pushed only when no state is active. A test can therefore leave the screen
        // and call Open again, and the screen lands on the same "Previous" state.
        if (tGameStateMgr::GetCurrentState() == nullptr)
            ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("HotKeys"));
        ASSERT_STREQ(Current(), "HotKeys");
    }
    // Queues the command and runs one frame, since the code has no effect until Update takes it.
    void Run(uint32_t code)
    {
        Command(code);
        Frame();
    }
    std::string HelmHoldText() { return fControls.fNamedTexts["HKHelmHold"]; }
    // Falls back to a single blank as the screen does, so rows without a key compare equal too.
    static std::string KeyName(uint32_t command) { return GetBattleKeyMap()->mGetKeyName(command, 0).value_or(" "); }

    nPlatform::tTestFolder fFolder;
    std::string fOldRoot;
    std::vector<std::string> fLog;
    // Declared after fLog, so it is destroyed before the log it points to.
    tRecordingState fPrevious{"Previous", &fLog};
};

// Guards the table against typing slips: a few rows are spelled out, and the remaining checks run
// over all 75.
TEST_F(HotKeysTest, TheRowTableHoldsTheSeventyFiveBattleCommandsWithTheirControls)
{
    const auto rows = nHotKeys::Rows();
    ASSERT_EQ(rows.size(), 75u);
    // The spelled rows cover both ends of the table, the one irregular control name at row 20 and
    // the one command that is a small plain number.
    const struct {
        size_t fRow;
        const char* fText;
        const char* fControl;
        uint32_t fCommand;
    } spelled[] = {{0, "HKAdjustSpeedMinus", "SetAdjustSpeedMinusKey", 0x1000E},
                   {3, "HKHelmHold", "SetHelmHoldKey", 0x10042},
                   {20, "HKEvenECMECCM", "SetEvenECM_ECCMKey", 0x10124},
                   {72, "HKEndGameLocal", "SetEndGameLocalKey", 0x10002},
                   {73, "HKEventPauseToggle", "SetEventPauseToggleKey", 262},
                   {74, "HKQuickJump", "SetQuickJumpKey", 0x10077}};
    for (const auto& row : spelled) {
        EXPECT_EQ(rows[row.fRow].fText, row.fText);
        EXPECT_EQ(rows[row.fRow].fControl, row.fControl);
        EXPECT_EQ(rows[row.fRow].fCommand, row.fCommand);
    }
    // Each command is one the file binds or one of the map's fixed keys.
    std::set<uint32_t> fileCommands;
    // Collects the commands a row may use: those of the bindings table, then those the loaded map
    // holds with fData 0, which adds the fixed keys.
    for (const tBindingRow& row : BindingRows())
        fileCommands.insert(row.fCommand);
    LoadKeyBindings();
    for (const tKeyBindings::tBinding& binding : GetBattleKeyMap()->mGetMain())
        if (binding.fData == 0)
            fileCommands.insert(binding.fCommand);
    std::set<std::string_view> texts;
    std::set<uint32_t> commands;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].fText);
        ASSERT_EQ(rows[i].fText.substr(0, 2), "HK");
        // The control name follows from the text name: "HKHelmHold" loses "HK" and becomes
        // "SetHelmHoldKey". Row 20 has an extra underscore in its control name, so it is left out
        // here and spelled out above.
        if (i != 20)
            EXPECT_EQ(std::string(rows[i].fControl), "Set" + std::string(rows[i].fText.substr(2)) + "Key");
        EXPECT_EQ(fileCommands.count(rows[i].fCommand), 1u);
        texts.insert(rows[i].fText);
        commands.insert(rows[i].fCommand);
    }
    // Sets drop duplicates, so a size of 75 proves that no two rows share a text name or a
    // command.
    EXPECT_EQ(texts.size(), 75u);
    EXPECT_EQ(commands.size(), 75u);
}

TEST_F(HotKeysTest, EnterBindsTheCommandsAndShowsEveryRowsKeyOnTheCurrentTab)
{
    Open();
    // Three commands before the rows, 75 rows and three after them make 81.
    ASSERT_EQ(fUI.fBound.size(), 81u);
    // Checks that codes rise by one per row, which Update relies on to turn a code back into a row
    // index.
    for (size_t i = 0; i < nHotKeys::Rows().size(); ++i)
        EXPECT_EQ(fUI.fBound[std::string(nHotKeys::Rows()[i].fControl)], static_cast<int32_t>(0x10004 + i));
    EXPECT_EQ(fUI.fBound["OptionsTab"], 0x10000);
    EXPECT_EQ(fUI.fBound["VoiceOptions"], 0x10051);
    EXPECT_EQ(fUI.fTextBindings.size(), 75u);
    EXPECT_TRUE(fUI.mIsShown("Options"));
    EXPECT_TRUE(fUI.mIsShown("HelmKeys"));
    EXPECT_EQ(fUI.fValues["Options/OptionsTabs"], 1);
    ASSERT_NE(GetBattleKeyMap(), nullptr) << "the map is built for the texts";
    // Compares each shown text with the name the map gives for that row's command, which would
    // expose a text bound to the wrong row.
    for (const nHotKeys::tHotKeyRow& row : nHotKeys::Rows())
        EXPECT_EQ(fControls.fNamedTexts[std::string(row.fText)], KeyName(row.fCommand)) << row.fText;
    // The loop above would also pass if both sides were blank, so this makes sure that a real key
    // name was shown.
    EXPECT_NE(HelmHoldText(), " ");
    EXPECT_EQ(tState_HotKeys::Instance().mGetPending(), -1);
}

// Sends all reserved keys to one waiting row, then two ordinary keys, of which only the first may
// be bound.
TEST_F(HotKeysTest, AWaitingRowSwallowsTheReservedKeysAndTakesTheNextKey)
{
    Open();
    const std::string before = HelmHoldText();
    Run(0x10004 + kHelmHoldRow);
    ASSERT_EQ(tState_HotKeys::Instance().mGetPending(), 3);
    const int32_t reserved[] = {'1', '2', '3', '4', '5', '6', '7', '8', '-', '=', 261, 262, 263,
                                264, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281};
    for (int32_t key : reserved) {
        Key(key);
        // The queue is checked before the frame runs, which shows that the key is dropped on its
        // way in and not merely ignored by Update.
        EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0) << key;
        Frame();
        EXPECT_EQ(tState_HotKeys::Instance().mGetPending(), 3) << key;
        EXPECT_EQ(HelmHoldText(), before) << key;
    }
    Key('J');
    Frame();
    EXPECT_EQ(tState_HotKeys::Instance().mGetPending(), -1);
    EXPECT_EQ(HelmHoldText(), "J");
    EXPECT_EQ(KeyName(kHelmHoldCommand), "J");
    // The first key ended the wait, so this press must leave the binding at "J".
    Key('K');
    Frame();
    EXPECT_EQ(HelmHoldText(), "J") << "nothing waits any more";
}

TEST_F(HotKeysTest, EscapeWhileARowWaitsReadsTheFileAgainAndLeaves)
{
    // The list is taken after Open, because opening the screen is what loads the map.
    Open();
    const std::vector<tBindingTuple> loaded = MainList();
    // One edit is completed first, so that there is something to undo; then the row waits again,
    // and Escape must cancel instead of being bound.
    Run(0x10004 + kHelmHoldRow);
    Key('J');
    Frame();
    ASSERT_EQ(KeyName(kHelmHoldCommand), "J");
    Run(0x10004 + kHelmHoldRow);
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_EQ(MainList(), loaded) << "the edit is gone";
    // Empty bindings and hidden scenes show that Exit released what Enter had set up.
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_TRUE(fUI.fTextBindings.empty());
    EXPECT_FALSE(fUI.mIsShown("Options"));
    EXPECT_FALSE(fUI.mIsShown("HelmKeys"));
}

TEST_F(HotKeysTest, DoneWritesTheMapThatAFreshLoadGivesBack)
{
    Open();
    Run(0x10004 + kHelmHoldRow);
    Key('J');
    Frame();
    // Taken before leaving, as the state that the saved file has to reproduce.
    const std::vector<tBindingTuple> edited = MainList();
    Run(kOptionsDone);
    EXPECT_STREQ(Current(), "Previous");
    const std::string file = nPlatform::ReadFileText(fFolder / kBindingsFile);
    EXPECT_NE(file.find("[Bindings]"), std::string::npos);
    EXPECT_NE(file.find("HelmHold=J"), std::string::npos);
    // Drops the map in memory, so the comparison below can only succeed with bindings read from
    // the file.
    ResetBattleKeyMapForTesting();
    LoadKeyBindings();
    EXPECT_EQ(MainList(), edited);
}

// The lines live in a function's static variable, so the trace sink, a lambda without captures,
// can reach them.
std::vector<std::string>& TraceLines()
{
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(HotKeysTest, DoneWithAFileWithoutItsSectionLeavesWithATraceAndWritesNothing)
{
    Open();
    Run(0x10004 + kHelmHoldRow);
    Key('J');
    Frame();
    // Replaces the file after the edit, when the map is already loaded, so only the save meets a
    // file without its [Bindings] section.
    fFolder.Write(kBindingsFile, "[Other]\r\nHelmHold=X\r\n");
    // The static list survives between tests, so old lines are cleared before the sink is set.
    TraceLines().clear();
    nShell::SetTraceSinks([](std::string_view text) { TraceLines().emplace_back(text); }, nullptr);
    Run(kOptionsDone);
    // The sinks are removed before the checks, so a failed assertion cannot leave them installed.
    nShell::SetTraceSinks(nullptr, nullptr);
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / kBindingsFile), "[Other]\r\nHelmHold=X\r\n");
    ASSERT_EQ(TraceLines().size(), 1u);
    EXPECT_NE(TraceLines()[0].find("bindings.ini"), std::string::npos);
}

TEST_F(HotKeysTest, TabsSwapTheFrameForTheVoiceTabAndTheLastTabOpensAgain)
{
    VoiceMgr()->mSetLevel(2);
    Open();
    // Each step starts from the tab the one before it left open. The radio value counts only for
    // kOptionsTab; the other two codes open a fixed tab. Value 12 has no scene, so "FixedKeys"
    // from the step before must stay up.
    const struct {
        uint32_t fCode;
        int32_t fRadio;
        const char* fScene;
        bool fFrame;
    } steps[] = {
        {kOptions2, 0, "Options2", false},    {kOptionsFrame, 0, "HelmKeys", true},
        {kOptionsTab, 4, "TargetKeys", true}, {kOptionsTab, 11, "Options2", false},
        {kOptionsTab, 9, "FixedKeys", true},  {kOptionsTab, 12, "FixedKeys", true},
        {kOptionsTab, 4, "TargetKeys", true},
    };
    for (const auto& step : steps) {
        fUI.fValues["Options/OptionsTabs"] = step.fRadio;
        Run(step.fCode);
        SCOPED_TRACE(step.fScene);
        EXPECT_TRUE(fUI.mIsShown(step.fScene));
        EXPECT_EQ(fUI.mIsShown("Options"), step.fFrame);
        // Besides the expected scene, no other tab scene may be left on show, which would reveal a
        // missing unload.
        for (int32_t tab = 1; tab <= tState_HotKeys::kTabs; ++tab)
            if (tState_HotKeys::TabScene(tab) != std::string(step.fScene))
                EXPECT_FALSE(fUI.mIsShown(tState_HotKeys::TabScene(tab))) << tab;
    }
    // Level 2 was set before opening, and the voice tab shows it as 2 + 1 = 3.
    EXPECT_EQ(fUI.fValues["Options2/CrewToggle"], 3) << "the voice level plus one";
    Run(kOptionsDone);
    ASSERT_STREQ(Current(), "Previous");
    Open();
    // The last step opened tab 4, and the instance keeps that number while the screen is closed.
    EXPECT_EQ(tState_HotKeys::Instance().mGetTab(), 4);
    EXPECT_TRUE(fUI.mIsShown("TargetKeys"));
    EXPECT_EQ(fUI.fValues["Options/OptionsTabs"], 4);
}

TEST_F(HotKeysTest, TheVoiceOptionSetsTheCrewVoiceLevelFromTheToggle)
{
    Open();
    Run(kOptions2);
    // The level is the toggle value minus one, clamped to 0 to 3. The last two rows lie outside
    // the toggle's range: 0 gives -1 and ends at 0, 9 gives 8 and ends at 3.
    const struct {
        int32_t fToggle;
        int32_t fLevel;
    } rows[] = {{2, 1}, {1, 0}, {4, 3}, {0, 0}, {9, 3}};
    for (const auto& row : rows) {
        fUI.fValues["Options2/CrewToggle"] = row.fToggle;
        Run(kVoiceOptions);
        EXPECT_EQ(VoiceMgr()->mGetLevel(), row.fLevel) << row.fToggle;
    }
}

// The names of the records a scene's cells place, depth first.
void NamesBelow(const tCastMgr& casts, uint32_t id, std::multiset<std::string>& names, int depth = 0)
{
    // A cast member that is not a group has no cells, so the descent ends there. The depth limit
    // ends it as well, after the cells of groups at depths 0 to 3, even if groups were to contain
    // each other.
    const auto* group = dynamic_cast<const tVisGroupAsset*>(casts.mGetCast(id));
    if (group == nullptr || depth > 3)
        return;
    for (const tGroupCell& cell : group->fCells) {
        // A cell's member id is resolved relative to the group that holds it before it is looked
        // up.
        const uint32_t member = casts.mResolveId(id, cell.fMember);
        if (const tAsset* asset = casts.mGetCast(member)) {
            names.insert(nCastTest::Narrow(asset->fName));
            NamesBelow(casts, member, names, depth + 1);
        }
    }
}

using HotKeyScenes = nCastTest::CastTest;

// The sample data's options scenes: every row's control and key text stand on exactly one
// of the ten key tabs, the frame holds the tab radio group and the voice tab its toggle.
TEST_F(HotKeyScenes, TheSampleScenesPlaceEveryRowOnExactlyOneKeyTab)
{
    const std::string scenes = std::string(QV_SOURCE_DIR) + "/data/src/scenes/";
    tCastWriter writer;
    // A compile error arrives as an exception; catching it reports its message as the test's
    // failure.
    try {
        nCastc::CompileScenes({scenes + "shared.scene", scenes + "Options.scene", scenes + "OptionsTabs.scene",
                               scenes + "Options2.scene"},
                              writer);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    Put("options.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("options.x5"));
    // One multiset gathers the names of all ten key tabs and keeps duplicates, so a count of 1
    // means that a name stands on one tab and only once there.
    std::multiset<std::string> onTabs;
    // Stops at tab 10, because tab 11 is the voice tab and holds no rows.
    for (int32_t tab = 1; tab <= 10; ++tab) {
        const uint32_t id = fCasts.mFindByName(tString(tState_HotKeys::TabScene(tab)));
        ASSERT_NE(id, 0u) << tab;
        NamesBelow(fCasts, id, onTabs);
    }
    for (const nHotKeys::tHotKeyRow& row : nHotKeys::Rows()) {
        EXPECT_EQ(onTabs.count(std::string(row.fControl)), 1u) << row.fControl;
        EXPECT_EQ(onTabs.count(std::string(row.fText)), 1u) << row.fText;
    }
    // Collects one scene's names on their own, for the checks that depend on which scene a control
    // stands in.
    const auto namesOf = [&](const char* scene) {
        std::multiset<std::string> names;
        NamesBelow(fCasts, fCasts.mFindByName(tString(scene)), names);
        return names;
    };
    EXPECT_EQ(namesOf("HelmKeys").count("SetHelmHoldKey"), 1u);
    EXPECT_EQ(namesOf("DefenseKeys").count("SetReinforceAftShieldKey"), 1u);
    EXPECT_EQ(namesOf("Options").count("OptionsTabs"), 1u);
    EXPECT_EQ(namesOf("Options2").count("CrewToggle"), 1u);
    EXPECT_GE(namesOf("FixedKeys").size(), 5u);
}

}  // namespace nHotKeysTest
