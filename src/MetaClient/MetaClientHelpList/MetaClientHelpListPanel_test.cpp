// The help list over the bench, a fake map server and the recording UI, with a news
// panel in tab 2 and the player information panel of the panel manager: its topics from
// the client settings, a topic printed into the news and the page turned, in English and
// German, and a live topic's request and advisory notice.
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanel.h"

#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanelCreator.h"
#include "MetaClient/MetaClientNews/MetaClientNewsCtlrC.h"
#include "MetaClient/MetaClientNews/testing/NewsFixture.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "QvTestPaths.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nHelpListTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using tPanel = tMetaClientHelpListPanel;

// The client settings with that many race topics (the second one live, about empire 5)
// and two general ones; -1: no "Help" section.
std::string HelpSettings(int32_t raceTopics)
{
    std::string text = "Name = Help\r\n";
    // A negative count gives a file with another name and no help section, which the listing test
    // uses to expect an empty list and no failure.
    if (raceTopics < 0)
        return "Name = Other\r\n[Nothing]\r\nKey = 1\r\n";
    // Topic i is called "Empire" plus its number, so list row 1 has to read "Empire1".
    for (int32_t i = 0; i < raceTopics; ++i) {
        text += "[Race/Empire" + std::to_string(i) + "]\r\nText = \"about empire " + std::to_string(i) + "\"\r\n";
        // Only the topic at index 1 becomes live, so with three race topics the choice of row 1 is
        // the one that can reach the map server. Its value 5 is the empire asked about, the sixth
        // name of the race file written in SetUp.
        if (i == 1)
            text += "UpdateData = 5\r\n";
    }
    // General topics follow the race topics. With the default three of those in rows 0 to 2, Ships
    // is row 3 and Trade row 4, the rows the news test chooses.
    text += "[General/Ships]\r\nText = \"ships sail\"\r\n[General/Trade]\r\nText = \"trade pays\"\r\n";
    return text;
}

// Runs each test in a folder of its own with small settings files. Both the working directory and
// the settings instances belong to the whole process, so SetUp replaces them and TearDown has to
// put them back, or later tests would read this folder's files.
class HelpListTest : public NewsFixture {
protected:
    void SetUp() override
    {
        NewsFixture::SetUp();
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        // Both profile paths are relative, so they resolve only while the working directory is the
        // test folder.
        fFolder.Write("ClientSettings.gf", "ProfilesPath = Client\r\n");
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Common\r\n");
        // A name's position is its empire number, counted from 0: 3 is League and 5 is Dominion.
        // The live topic test expects exactly these two in the notice, so reordering the names
        // breaks it.
        fFolder.Write("Common/Races.gf",
                      "Name = RaceNames\r\n[FullEmpireNames]\r\na = \"Union\"\r\nb = \"Realm\"\r\nc = \"Pact\"\r\n"
                      "d = \"League\"\r\ne = \"Horde\"\r\nf = \"Dominion\"\r\n");
        tCommonSettings::ResetInstance();
        Topics(3);
    }
    void TearDown() override
    {
        NewsFixture::TearDown();
        // Leaves the test folder before fFolder is destroyed with the fixture, since Windows does
        // not remove a directory that is still a process's current one. The instances are dropped
        // after this, so the next ones made no longer read from the test folder.
        std::filesystem::current_path(fOldFolder);
        tClientSettings::ResetInstance();
        tCommonSettings::ResetInstance();
    }
    // Rewrites the help file and drops the loaded client settings. A panel reads its topics from
    // those settings, so call this before making the panel that should show them.
    void Topics(int32_t raceTopics)
    {
        fFolder.Write("Client/Help.gf", HelpSettings(raceTopics));
        tClientSettings::ResetInstance();
    }
    // The panel manager with a news panel in tab 2 and the player information panel.
    tMetaClientNewsPanel& Enter()
    {
        // Both panels are registered before EnterAs, because the news panel is fetched from the
        // panel manager right after it.
        nPanelMgrSlots::RegisterTabPanel(tMetaClientNewsPanel::kTab, [] { return new tMetaClientNewsPanel; });
        nPanelMgrSlots::RegisterFixedPanel(tPlayerInfoPanel::kFixedOrder, [] { return new tPlayerInfoPanel; });
        EnterAs(5);
        tMetaClientNewsPanel* news = tPanelMgr::Instance().GetNewsPanel();
        EXPECT_NE(news, nullptr);
        return *news;
    }
    // Builds the event of a click in the help list: the control in the first value, the row in the
    // second. Row -1 travels as 0xFFFFFFFF, which is how a choice beside the rows is expressed.
    static tGameEvent Choose(int32_t row)
    {
        tGameEvent event;
        event.fType = tPanel::kListSelection;
        event.fData[0] = static_cast<uint32_t>(tPanel::kListBox);
        event.fData[1] = static_cast<uint32_t>(row);
        event.fData[2] = 1;
        return event;
    }
    tFakeRelay& MapServer() { return fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes()); }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_F(HelpListTest, TheFirstTenRaceTopicsAndEveryGeneralTopicAreListed)
{
    struct tCase {
        int32_t fRaceTopics;
        size_t fRows;
        std::vector<uint32_t> fData;
    };
    // Race rows carry their index as data and general rows count up from 1000. Twelve race topics
    // are cut to ten, so 10 + 2 gives 12 rows again, and the data shows that topics 10 and 11 are
    // the ones left out.
    const std::vector<tCase> cases = {
        {0, 2, {1000, 1001}},
        {3, 5, {0, 1, 2, 1000, 1001}},
        {12, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001}},
        {-1, 0, {}},
    };
    for (const tCase& listed : cases) {
        SCOPED_TRACE(listed.fRaceTopics);
        Topics(listed.fRaceTopics);
        tPanel panel;
        panel.Show();
        // The recording UI is shared by all rounds, so the exact count also fails if rows of an
        // earlier round are still in the list.
        EXPECT_EQ(fUI.fRows[tPanel::kListBox].size(), listed.fRows);
        EXPECT_EQ(fUI.fRowData[tPanel::kListBox], listed.fData);
        // Only the cases with 3 and 12 race topics have a row "Empire1". Its style is its race
        // index, while the last row, a general topic, has style -1 for no race colour.
        if (listed.fRaceTopics >= 3) {
            EXPECT_EQ(fUI.fRows[tPanel::kListBox][1], "Empire1");
            EXPECT_EQ(fUI.fRowStyles[tPanel::kListBox][1], 1);
            EXPECT_EQ(fUI.fRowStyles[tPanel::kListBox].back(), -1);
        }
        panel.Hide();
    }
}

TEST_F(HelpListTest, ATopicPrintsItsTextIntoTheNewsAndTurnsToTheNewsPage)
{
    tMetaClientNewsPanel& news = Enter();
    auto& panel = ServedPanel<tPanel, tMetaClientHelpListPanelCreator>();
    panel.Show();
    // Stories are counted from here, so whatever entering the campaign has already printed does
    // not matter.
    const size_t before = news.GetController()->GetStoryTexts().size();
    panel.HandleUIEvent(Choose(3));
    // Nothing is pumped before this check: the story has to be in the news when HandleUIEvent
    // returns.
    std::vector<std::string> texts = news.GetController()->GetStoryTexts();
    ASSERT_EQ(texts.size(), before + 2);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "<Library Search:  Ships>  ships sail  <End Search>"), texts.end());
    // The navigator's news button (tab 2) is chosen.
    EXPECT_EQ(fUI.fValues[tRecordingClientUI::Key(tPanelMgr::kFrameScene, tPanelMgr::kNavigatorRadio)],
              tMetaClientNewsPanel::kTab + 1);
    // The second character set turns the frame around the text German, while the topic's own name
    // and text stay as the settings have them.
    SetASCIICharacterSet(1);
    panel.HandleUIEvent(Choose(4));
    texts = news.GetController()->GetStoryTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "<Suche in Bibliothek:  Trade>  trade pays  <Suche beenden>"),
              texts.end());
    // A row beside the list shows nothing.
    panel.HandleUIEvent(Choose(-1));
    // Two stories for Ships and two for Trade make 4; the choice of row -1 adds none.
    EXPECT_EQ(news.GetController()->GetStoryTexts().size(), before + 4);
}

TEST_F(HelpListTest, ALiveTopicAsksTheMapEachTimeUnlessItIsThePlayersOwnEmpire)
{
    tMetaClientNewsPanel& news = Enter();
    tFakeRelay& map = MapServer();
    auto& panel = ServedPanel<tPanel, tMetaClientHelpListPanelCreator>();
    panel.Show();
    // Own empire first: nothing is asked.
    {
        // The block releases the character's lock before the topic is chosen, so the panel can
        // read the player's empire itself.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->SetPoliticalControl(5);
        character->SetRace(3);
    }
    panel.HandleUIEvent(Choose(1));
    // Gives a request that was sent by mistake the time to arrive; without this the count could be
    // 0 merely because nothing had been delivered yet.
    PumpAll();
    EXPECT_EQ(map.Count(tPanel::kPoliticalTension), 0u);
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->SetPoliticalControl(3);
    }
    // Taken after the first choice, whose library text is already in the news although nothing was
    // asked.
    const size_t before = news.GetController()->GetStoryTexts().size();
    // The second round proves that an answer is not kept: the same topic sends a new request, so
    // the map's count goes from 1 to 2.
    for (int time = 1; time <= 2; ++time) {
        panel.HandleUIEvent(Choose(1));
        PumpUntil([&] { return map.Count(tPanel::kPoliticalTension) == static_cast<size_t>(time); }, "the request");
        tGetPoliticalTensionRequest request;
        // The request is decoded for its return address and message ID, which the reply needs to
        // find its way back to the panel.
        ASSERT_TRUE(ReadRecord(map.Received().back().fBytes, request));
        tGetPoliticalTensionRequest::tGetPoliticalTensionResponse response;
        response.GetText() = "tense";
        fBench->InjectRecord(*request.GetReturnAddress(), request.GetReturnMessageID(), response, BenchOrigin(1));
        // The library text (2 stories) and the notice (4) each time.
        PumpUntil([&] { return news.GetController()->GetStoryTexts().size() == before + 6 * time; }, "the notice");
    }
    const std::vector<std::string> texts = news.GetController()->GetStoryTexts();
    // The notice's title holds the campaign date, so the expected text is built from the same
    // clock in the player information panel.
    std::string date;
    tPanelMgr::Instance().GetPlayerInfoPanel()->GetCurrentTime().GetCyclemarkText(date);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "League political advisory notice  (" + date + ")"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Dominion"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "tense"), 2);
}

TEST_F(HelpListTest, TheEmpireQuestionRunsOnlyFromThisProcess)
{
    tFakeRelay& map = MapServer();
    auto& panel = ServedPanel<tPanel, tMetaClientHelpListPanelCreator>();
    for (const uint8_t sender : {uint8_t{1}, uint8_t{2}}) {
        const uint64_t refused = panel.RefusedCount();
        // The length 4 is given because a string made from the literal alone would end at the
        // first zero byte and hold one byte. The four bytes are empire 5, lowest byte first, so
        // the message is well formed and only its sender can be the reason for the refusal.
        fBench->Inject(*panel.GetAddress(), tPanel::kGetEmpireInfo, std::string("\x05\0\0\0", 4), BenchOrigin(sender));
        PumpAll();
        EXPECT_EQ(panel.RefusedCount(), refused + 1) << int(sender);
        EXPECT_EQ(map.Count(tPanel::kPoliticalTension), 0u);
    }
}

// The sample data's library: a live topic of each of the four empires, asking the map
// server about that empire, and four general ones.
TEST_F(HelpListTest, TheSampleDataHoldsALiveTopicPerEmpireAndFourGeneralOnes)
{
    // Replaces the file SetUp wrote; the target is relative and therefore lies in the test folder.
    // The reset after it is needed for the new file to be read.
    std::filesystem::copy_file(std::filesystem::path(QV_SAMPLE_DATA_DIR) / "Client/Help.gf", "Client/Help.gf",
                               std::filesystem::copy_options::overwrite_existing);
    tClientSettings::ResetInstance();
    const tHelpSettings help;
    ASSERT_EQ(help.fRaceTopics.size(), 4u);
    for (std::size_t race = 0; race < help.fRaceTopics.size(); ++race) {
        // The kind is asserted first because the static_cast below checks nothing itself.
        ASSERT_EQ(help.fRaceTopics[race]->Kind(), tHelpItem::kLive) << race;
        EXPECT_EQ(static_cast<const tLiveHelpTopic&>(*help.fRaceTopics[race]).fUpdateData, long(race));
    }
    EXPECT_EQ(help.fGeneralTopics.size(), 4u);
    EXPECT_FALSE(static_cast<const tHelpTopic&>(*help.fGeneralTopics[0]).fText.empty());
}

}  // namespace nHelpListTest
