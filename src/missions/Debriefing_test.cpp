#include "missions/Debriefing.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "missions/log/MissionLog.h"
#include "missions/records/MissionSetup.h"
#include "network/VQXPlayer.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers from plain fields that a test may change before the call. Left alone, they describe a
// mission with a set-up record and a selected title, a gain of 10 and a bonus of -5.
class tDebriefSource : public tDebriefingSource {
public:
    tMissionSetup* SetupRecord() override { return fHasSetup ? &fSetup : nullptr; }
    int32_t PrestigeGained() override { return fGained; }
    int32_t BonusPrestige() override { return fBonus; }
    int32_t VictoryLevel() override { return fVictory; }
    int32_t DebriefingCount() override { return int32_t(fLines.size()); }
    // The angle brackets mark a line that came through this call, so a debriefing that took the
    // raw text would fail the comparison. The index is not checked and must lie below
    // DebriefingCount().
    std::string ExpandedDebriefingLine(int32_t i) override { return "<" + fLines[size_t(i)] + ">"; }
    bool MissionSelected() override { return fSelected; }
    std::string MissionTitle() override { return "Intercept"; }
    double SecondsSinceStart() override { return fSeconds; }

    tMissionSetup fSetup;
    bool fHasSetup = true;
    int32_t fGained = 10;
    int32_t fBonus = -5;
    int32_t fVictory = 3;
    std::vector<std::string> fLines;
    bool fSelected = true;
    // The fraction shows that the time is cut, not rounded: 3725 is 1 * 3600 + 2 * 60 + 5 and
    // gives 01:02:05, where rounding up to 3726 would end in 06.
    double fSeconds = 3725.9;
};

// Records what was written under which control name, and can play a screen that lacks one control.
class tDebriefScreen : public tDebriefingControls {
public:
    bool SetControlText(const std::string& name, const std::string& text) override
    {
        // Refusing before the store leaves no key in the map, so a test can compare the whole map
        // and see that the control was left out.
        if (fMissing == name)
            return false;
        fTexts[name] = text;
        return true;
    }
    std::map<std::string, std::string> fTexts;
    std::string fMissing;
};

class DebriefingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The root comes first because the table is written into the test folder but loaded by its
        // bare file name below.
        SetCRTFileRootForTesting(fFolder.Path());
        // An entry is a key between bars followed by its text. These are the three texts the
        // personal lines are built from; %Time% is the place the formatted mission time takes.
        const std::u16string table = u"|BonusPrestige|Bonus=\n|PrestigeGained|Gained=\n|MissionTime|Time %Time%\n";
        nTestFiles::WriteUtf16(fFolder / "strings.txt", table);
        tPart::mSelectAll();
        tPart::mStartAll();
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
        tMissionLogPage::ClearLog();
        tMissionLogPage::NewPage();
        fSource.fSetup.fMissionType = 1;
        fSource.fSetup.fAlliedRace = 2;
        fSource.fSetup.fEnemyRace = 4;
        fSource.fSetup.fSystem = 17;
        // Sixteen different values, 100 to 115, so that a shifted or shortened copy shows at the
        // first or last element.
        for (int32_t i = 0; i < 16; ++i)
            fSource.fSetup.fScriptValues[i] = 100 + i;
    }
    void TearDown() override
    {
        tMissionLogPage::ClearLog();
        tPart::mStopAll();
    }
    // Collects a list from its head along fNext. It needs a current page, since the result of
    // Current() is used unchecked.
    std::vector<std::string> Lines(int32_t list)
    {
        std::vector<std::string> lines;
        for (const tLogMessage* m = tMissionLogPage::Current()->List(list); m != nullptr; m = m->fNext)
            lines.push_back(m->GetText().mGetChars());
        return lines;
    }

    // Members are destroyed in reverse order, so the folder outlasts the registry sandbox and the
    // string manager declared after it.
    nPlatform::tTestFolder fFolder;
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
    tDebriefSource fSource;
    tVQXPlayer fPlayer;
};

TEST_F(DebriefingTest, FormatsWholeSecondsAsHoursMinutesAndSeconds)
{
    // 59 is the last value before a minute carries, and 360000 is 100 * 3600, which shows that the
    // hours may outgrow two digits and do not wrap into days.
    const std::pair<int32_t, const char*> cases[] = {
        {3725, "01:02:05"}, {0, "00:00:00"}, {59, "00:00:59"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(DebriefingTime(seconds), text) << seconds;
}

TEST_F(DebriefingTest, ACampaignMissionCreditsThePlayerAndAddsThePersonalAndScriptLines)
{
    fSource.fLines = {"first", "second"};
    const int32_t before = fPlayer.GetPrestige();
    ASSERT_TRUE(BuildDebriefing(fSource, fPlayer));
    // The bonus counts with its sign: 10 + (-5) raises the prestige by 5, measured from the
    // player's starting value.
    EXPECT_EQ(fPlayer.GetPrestige(), before + 5);
    EXPECT_EQ(fPlayer.GetPreviousAlliedRace(), 2u);
    EXPECT_EQ(fPlayer.GetPreviousEnemyRace(), 4u);
    EXPECT_EQ(fPlayer.GetPreviousSystem(), 17u);
    EXPECT_EQ(fPlayer.GetPreviousVictoryLevel(), 3u);
    int32_t values[16] = {};
    fPlayer.GetScriptValues(values);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[15], 115);
    // Read from the head, the mission time leads and the bonus comes last, while the script lines
    // below keep the order of the source.
    EXPECT_EQ(Lines(tMissionLogPage::kPersonalList),
              (std::vector<std::string>{"Time 01:02:05", "Gained=10", "Bonus=-5"}));
    EXPECT_EQ(Lines(tMissionLogPage::kDebriefingList), (std::vector<std::string>{"<first>", "<second>"}));
}

TEST_F(DebriefingTest, OtherMissionTypesAndNoSetupRecordChangeNoPlayerValue)
{
    struct tCase {
        bool fHasSetup;
        int32_t fType;
    };
    // The last case has type 0, which would earn the credit if there were a record, so it is the
    // null record alone that prevents it.
    for (const tCase c : {tCase{true, 2}, tCase{true, 4}, tCase{true, -1}, tCase{false, 0}}) {
        // A new page and player per case keep the lines and values of one round out of the next.
        tMissionLogPage::ClearLog();
        tMissionLogPage::NewPage();
        tVQXPlayer player;
        const int32_t before = player.GetPrestige();
        fSource.fHasSetup = c.fHasSetup;
        fSource.fSetup.fMissionType = c.fType;
        fSource.fLines = {"only"};
        ASSERT_TRUE(BuildDebriefing(fSource, player));
        EXPECT_EQ(player.GetPrestige(), before) << c.fType;
        // SetUp gave the record system 17, so a 0 here means that nothing was copied.
        EXPECT_EQ(player.GetPreviousSystem(), 0u) << c.fType;
        EXPECT_EQ(Lines(tMissionLogPage::kPersonalList), (std::vector<std::string>{"Time 01:02:05"})) << c.fType;
        EXPECT_EQ(Lines(tMissionLogPage::kDebriefingList), (std::vector<std::string>{"<only>"})) << c.fType;
    }
}

TEST_F(DebriefingTest, ShowsTheListsHeadFirstInTheirControlsAndSkipsAMissingOne)
{
    tDebriefScreen screen;
    ASSERT_TRUE(ShowDebriefing(fSource, screen));
    EXPECT_EQ(screen.fTexts["DebriefingMissionTitle"], "Intercept");
    EXPECT_EQ(screen.fTexts["DebriefingText"], "");
    EXPECT_EQ(screen.fTexts["DebriefingMapArea"], "");

    const tString x("x"), y("y");
    // A later script line goes in front of an earlier one: adding x and then y shows as "y\nx\n",
    // with a newline after either line.
    tMissionLogPage::AddScriptLine(&x);
    tMissionLogPage::AddScriptLine(&y);
    tMissionLogPage::Current()->AddMapAreaLine("area");
    tMissionLogPage::Current()->AddPersonalDataLine("mine");
    tDebriefScreen partial;
    partial.fMissing = "DebriefingMapArea";
    // Without a selected mission the title is not written at all, so neither it nor the refused
    // map area appears in the expected map. The call still returns true.
    fSource.fSelected = false;
    ASSERT_TRUE(ShowDebriefing(fSource, partial));
    EXPECT_EQ(partial.fTexts,
              (std::map<std::string, std::string>{{"DebriefingText", "y\nx\n"}, {"DebriefingPersonalData", "mine\n"}}));
}

TEST_F(DebriefingTest, NothingHappensWithoutACurrentPage)
{
    // SetUp opened a page, so it has to go before the calls can find none.
    tMissionLogPage::ClearLog();
    tDebriefScreen screen;
    const int32_t before = fPlayer.GetPrestige();
    EXPECT_FALSE(BuildDebriefing(fSource, fPlayer));
    EXPECT_FALSE(ShowDebriefing(fSource, screen));
    EXPECT_EQ(fPlayer.GetPrestige(), before);
    EXPECT_TRUE(screen.fTexts.empty());
    // Neither call may open a page of its own when it finds none.
    EXPECT_EQ(tMissionLogPage::PagesAlive(), 0);
}

}  // namespace
