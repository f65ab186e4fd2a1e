// The mission panel over the bench's switch with a fake matcher: offers, choices,
// forfeits and the relay's offer procedure.
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/MetaClientMission/MissionRelayC.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace nMissionPanelTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using nStoredProcedureArguments::tChooseMissionRequest;

// With mustPlay set, only entry 0 carries the flag, so a test can compare it with ordinary entries
// in the same list.
std::vector<std::pair<std::string, bool>> Offer(size_t count, bool mustPlay = false)
{
    std::vector<std::pair<std::string, bool>> offer;
    for (size_t i = 0; i < count; ++i)
        offer.emplace_back("Mission " + std::to_string(i), mustPlay && i == 0);
    return offer;
}

// Puts the panel between two fake relays: one under the matcher's own name, the other as a
// separate reply address. Which of them receives a message shows where the panel sent its choice.
class MissionPanelTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        // The panel makes the mission relay on the controller, so the controller is renewed before
        // the panel is created.
        tMissionCtrlC::ResetInstance();
        tClientChatData::Instance().Clear();
        fMatcher = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMissionMatcher).GetBytes());
        fAnswers = &fBench->Fake("OfferAnswers");
        fPanel = new tMetaClientMissionPanel;
        // Lets the switch handle what the creation of the panel queued, before a test starts
        // counting messages.
        fBench->Pump();
    }
    void TearDown() override
    {
        // The panel may be deleted here only when it agrees to the request. It goes before the
        // controller is reset, as its relay belongs to that controller.
        if (fPanel->RequestDelete(nullptr))
            delete fPanel;
        tMissionCtrlC::ResetInstance();
        tMessageDialogGlobal::ResetInstance();
        tClientChatData::Instance().Clear();
        // Undoes the language chosen by the forfeit tests; the setting is global and would change
        // the texts of later tests.
        ResetASCIICharacterSet();
        MapPanelFixture::TearDown();
    }
    // Reads the answer at position at among everything the relay has received, so the messages
    // before it should bear the same id. If too few have come, the expectation fails and a default
    // response is returned instead of reading past the end.
    tChooseMissionRequest::tChooseMissionResponse Answer(tFakeRelay& relay, uint16_t id, size_t at = 0)
    {
        tChooseMissionRequest::tChooseMissionResponse response;
        EXPECT_GT(relay.Count(id), at);
        if (relay.Count(id) > at)
            EXPECT_TRUE(ReadRecord(relay.Received()[at].fBytes, response));
        return response;
    }
    // Counts entries by their text, since the panel keeps a fixed number of entries and an unused
    // one is empty.
    size_t Filled()
    {
        size_t n = 0;
        for (const auto& entry : fPanel->GetEntries())
            n += !entry.fText.empty();
        return n;
    }

    tFakeRelay* fMatcher = nullptr;
    tFakeRelay* fAnswers = nullptr;
    tMetaClientMissionPanel* fPanel = nullptr;
};

// The test client's mission step: the first must-play entry's Forfeit posted, nothing
// without one, and playing is no step of it.
TEST_F(MissionPanelTest, TheScriptedMissionStepForfeitsTheFirstMustPlayEntryOnly)
{
    // Empties the global event queue and returns the types it held. The bare call that follows
    // discards what the setup left there, so later results hold only the step's own events.
    const auto posted = [] {
        std::vector<uint32_t> types;
        tGameEvent event;
        while (tGameStateMgr::GetNextEvent(event))
            types.push_back(event.fType);
        return types;
    };
    posted();
    fPanel->SetMissionList({{"first", false}, {"second", true}, {"third", true}}, false);
    const nTestSim::tSimEvent step{};
    auto forfeit = tMetaClientMissionPanel::NewMissionAction(fPanel, false);
    forfeit->Run(step);
    EXPECT_TRUE(forfeit->Posted());
    // The entries at 1 and 2 are both must-play; only the event for index 1 may appear.
    EXPECT_EQ(posted(), std::vector<uint32_t>{tMetaClientMissionPanel::kFirstForfeit + 1});

    // Opened before the play step runs, so that the message the step logs is caught.
    const tTestLogFile log;
    auto play = tMetaClientMissionPanel::NewMissionAction(fPanel, true);
    play->Run(step);
    EXPECT_FALSE(play->Posted());
    EXPECT_NE(log.Contents().find("fPlayMission == false"), std::string::npos) << log.Contents();

    fPanel->SetMissionList(Offer(3), false);
    auto none = tMetaClientMissionPanel::NewMissionAction(fPanel, false);
    none->Run(step);
    EXPECT_FALSE(none->Posted());
    EXPECT_TRUE(posted().empty());
}

TEST_F(MissionPanelTest, OffersFillUpToSevenEntries)
{
    EXPECT_NE(tMissionCtrlC::Instance().GetRelay(), nullptr) << "the panel makes the relay";
    // The cases run on one panel, so each list must replace the one before it. Eight offers are
    // cut to seven, and the empty list clears them all.
    for (const auto& [count, filled] : std::vector<std::pair<size_t, size_t>>{{3, 3}, {7, 7}, {8, 7}, {0, 0}}) {
        fPanel->SetMissionList(Offer(count), false);
        EXPECT_EQ(Filled(), filled) << count;
        EXPECT_EQ(fPanel->IsMissionListEmpty(), filled == 0);
    }
}

TEST_F(MissionPanelTest, PlayOnAnEntrySendsTheChoiceToTheReplyAddressAndWaits)
{
    EnterAs(5);
    fPanel->SetMissionList(Offer(3), false);
    // The answer must carry message id 12 given here, not the 3 used for the matcher.
    fPanel->SetReplyAddress(*fAnswers->GetAddress(), 12);
    tGameEvent play;
    // The event type is the first play id plus the entry's index, so this presses Play on entry 1
    // and the choice sent is 1.
    play.fType = tMetaClientMissionPanel::kFirstPlay + 1;
    fPanel->HandleUIEvent(play);
    PumpAll();
    const auto response = Answer(*fAnswers, 12);
    EXPECT_EQ(response.GetChoice(), 1);
    EXPECT_EQ(response.GetCharacterID().Get(), 1u);
    EXPECT_TRUE(response.GetAccepted());
    // With a reply address set, the matcher gets no copy of the choice.
    EXPECT_EQ(fMatcher->Count(), 0u);
    EXPECT_TRUE(fPanel->IsMissionListEmpty());
    EXPECT_TRUE(fPanel->IsPlaySelected());
    // The ids 0x1001c to 0x10022 and 0x1002a to 0x10030 each span seven, one for each entry.
    // Checking both ends shows that all the rows were covered, not just the entry played.
    for (uint32_t id : {0x1001cu, 0x10022u, 0x1002au, 0x10030u})
        EXPECT_FALSE(
            fUI.mIsAvailable(tRecordingClientUI::Key("Missions", tMetaClientMissionPanel::ControlName(id).c_str())));
    // Asserted first because the next line takes a request from the queue.
    ASSERT_FALSE(tClientChatData::Instance().HasNoAwayRequests());
    EXPECT_EQ(tClientChatData::Instance().PopAwayRequest(), 1u);
    // Accepting puts the controller into its first waiting state; a decline leaves it at 0, as the
    // next test shows.
    EXPECT_EQ(tMissionCtrlC::Instance().GetState(), 1);
}

TEST_F(MissionPanelTest, WithoutAReplyAddressChoicesGoToTheMatcher)
{
    fPanel->SetMissionList(Offer(2), false);
    // A choice of -1 declines the whole offer without naming an entry.
    fPanel->ChooseMission(-1, false);
    PumpAll();
    const auto response = Answer(*fMatcher, 3);
    EXPECT_EQ(response.GetChoice(), -1);
    EXPECT_FALSE(response.GetAccepted());
    EXPECT_TRUE(fPanel->IsMissionListEmpty());
    EXPECT_EQ(tMissionCtrlC::Instance().GetState(), 0);
    // On an empty list: a decline still goes, a play sends nothing.
    fPanel->ChooseMission(0, true);
    PumpAll();
    EXPECT_EQ(fMatcher->Count(3), 1u);
    fPanel->ChooseMission(-1, false);
    PumpAll();
    EXPECT_EQ(fMatcher->Count(3), 2u);
}

// A forfeit of the matched mission: the event for the player's character, with no hex
// of the client's, to the matcher's forfeit procedure.
TEST_F(MissionPanelTest, AForfeitSendsTheCharactersEventToTheMatcher)
{
    fPanel->SendForfeit();
    PumpAll();
    // Asserted so that reading the first received message below is in bounds.
    ASSERT_EQ(fMatcher->Count(tMetaClientMissionPanel::kForfeitEventId), 1u);
    nStoredProcedureArguments::tForfeitEvent event;
    ASSERT_TRUE(ReadRecord(fMatcher->Received()[0].fBytes, event));
    EXPECT_EQ(event.GetCharID(), ProgramPlayer().GetLockedCharacter()->GetID());
    EXPECT_TRUE(event.GetCharID().IsValid());
    // The hex (-1, -1) stands for no hex.
    EXPECT_EQ(event.GetHex(), tHexPoint(-1, -1));
}

TEST_F(MissionPanelTest, AForcedOfferMakesEveryEntryMustPlayAndPostsTheDraftNotice)
{
    // Events may already be queued by the setup, so the test compares against this count and not
    // against zero.
    const int32_t queued = tGameStateMgr::QueuedEventCount();
    fPanel->SetMissionList(Offer(3), true);
    EXPECT_TRUE(fPanel->IsListForced());
    EXPECT_TRUE(fPanel->HasMustPlayEntry());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(fPanel->GetEntries()[i].fMustPlay);
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), queued + 1) << "the draft notice";
    fPanel->SetMissionList(Offer(1, true), false);
    EXPECT_FALSE(fPanel->IsListForced());
    EXPECT_TRUE(fPanel->HasMustPlayEntry());
    fPanel->SetMissionList({}, true);
    // The total is still one above the start after two more lists, so the unforced must-play offer
    // posted no notice either.
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), queued + 1) << "an empty forced list posts none";
    // The forced flag follows the argument even for an empty list, while the must-play check looks
    // at the entries and finds none.
    EXPECT_TRUE(fPanel->IsListForced());
    EXPECT_FALSE(fPanel->HasMustPlayEntry());
}

TEST_F(MissionPanelTest, TheShownOfferEnablesForfeitOnlyForMustPlayEntries)
{
    EnterAs(5);
    // Entry 0 is must-play and entry 1 is not, so the two Forfeit buttons should differ.
    fPanel->SetMissionList(Offer(2, true), false);
    fPanel->Open();
    EXPECT_TRUE(fUI.mIsShown("Missions"));
    EXPECT_TRUE(fUI.mIsShown("MissionEntry0"));
    EXPECT_TRUE(fUI.mIsShown("MissionEntry1"));
    EXPECT_FALSE(fUI.mIsShown("MissionEntry2"));
    EXPECT_EQ(fUI.fControlTexts[0x10023], "Mission 0");
    // The Forfeit button of entry 0 has no availability recorded at all, meaning that the panel
    // did not touch it, while that of entry 1 is switched off.
    EXPECT_EQ(fUI.fAvailableIds.count(0x1002a), 0u);
    EXPECT_FALSE(fUI.fAvailableIds[0x1002b]);
    // Every entry's buttons give their commands while the page is up, and only then.
    for (uint32_t i = 0; i < tMetaClientMissionPanel::kEntries; ++i) {
        // All seven entries are checked although only two are shown: commands are bound for the
        // page as a whole.
        EXPECT_EQ(fUI.fCommands["cPlayButton" + std::to_string(i)], int32_t(tMetaClientMissionPanel::kFirstPlay + i));
        EXPECT_EQ(fUI.fCommands["cForfeitButton" + std::to_string(i)],
                  int32_t(tMetaClientMissionPanel::kFirstForfeit + i));
    }
    fPanel->Close();
    EXPECT_FALSE(fUI.mIsShown("Missions"));
    EXPECT_EQ(fUI.fCommands.count("cPlayButton0"), 0u);
    EXPECT_EQ(fUI.fCommands.count("cForfeitButton6"), 0u);
}

// A character set number and the forfeit notice expected under it.
struct tForfeitCase {
    int32_t fLanguage;
    const char* fText;
};

class MissionPanelForfeit : public MissionPanelTest, public testing::WithParamInterface<tForfeitCase> {};

TEST_P(MissionPanelForfeit, ForfeitShowsTheNoticeSelectsTheMapAndDeclines)
{
    // Set before the event because the notice picks its text by the language in force when it is
    // shown.
    SetASCIICharacterSet(GetParam().fLanguage);
    EnterAs(5);
    fPanel->SetMissionList(Offer(3), true);
    tGameEvent forfeit;
    // Forfeits entry 2. The answer names that entry and is marked as not accepted, unlike a plain
    // decline, which sends -1.
    forfeit.fType = tMetaClientMissionPanel::kFirstForfeit + 2;
    fPanel->HandleUIEvent(forfeit);
    PumpAll();
    EXPECT_EQ(fUI.fTexts["ErrorTitle"], "Forfeit Mission");
    EXPECT_EQ(fUI.fTexts["ErrorMessage"], GetParam().fText);
    EXPECT_EQ(fUI.fValues[tRecordingClientUI::Key(tPanelMgr::kFrameScene, tPanelMgr::kNavigatorRadio)], 1);
    const auto response = Answer(*fMatcher, 3);
    EXPECT_EQ(response.GetChoice(), 2);
    EXPECT_FALSE(response.GetAccepted());
    EXPECT_FALSE(fPanel->IsPlaySelected());
    // The notice is a global dialog that stays open until closed.
    tMessageDialogGlobal::Instance().Close();
}

INSTANTIATE_TEST_SUITE_P(Languages, MissionPanelForfeit,
                         testing::Values(tForfeitCase{0, tMetaClientMissionPanel::kForfeitText},
                                         tForfeitCase{1, tMetaClientMissionPanel::kForfeitTextGerman}));

}  // namespace nMissionPanelTest
