/*
 * Drives the map panel's move orders and information clicks against a fake map server and checks
 * both ends. Clicks go in as screen points, and the tests then look at the messages the fake
 * received, the arrows waiting in the panel's queue, and the recorded dialogs and chat lines.
 * Server answers to a move are handed straight to OnMoveResponse, whereas the empire information
 * makes the full trip through the fake. Messages and main-thread work advance only when pumped, so
 * expectations on them follow a pump.
 */
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/Log/LogTestSupport.h"
#include "common/TokenizedStrings/ResponseStrings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMapPanelOrdersTest {

using namespace nStoredProcedureArguments;
using nMetaClientTest::MapPanelFixture;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;
using tMoveResponse = tMetaMapMoveRequest::tMetaMapMoveResponse;
using tIcon = tMetaMapNormalIcon;

// Starts each test with a served 10 x 8 panel centred on alice at (4, 3) and with missions on
// offer, so a click on another hex is a valid order unless the test changes something.
class MapPanelOrdersTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        // The fake map server has to stand before the panel is made, as the panel looks up its
        // address.
        fMap = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        PlaceCharacter(tHexPoint(4, 3));
        fPanel = &MakeServedPanel(10, 8);
        // Clicks are refused until the server's address is known, so the setup waits for it.
        PumpUntil([this] { return fPanel->IsMapServerKnown(); }, "the map server's address");
        fPanel->CentreOn(tHexPoint(4, 3));
        fPanel->SetViewRect(tMetaClientMapPanel::ViewRect());
        fMapServices.fMissionsOffered = true;
    }
    void TearDown() override
    {
        // The character set is kept outside the fixture; without the reset, German labels would
        // leak into the following tests.
        ResetASCIICharacterSet();
        MapPanelFixture::TearDown();
    }
    // Converts the hex to its screen point, which OnClick turns back by its hit test, then pumps
    // so that the order reaches the fake server.
    void Click(const tHexPoint& hex)
    {
        fPanel->OnClick(fPanel->HexToScreen(hex), tMetaClientMapPanel::ViewRect());
        PumpAll();
    }
    // Empties the queue, so each call returns only the arrows queued since the one before.
    std::vector<tMovementArrowRequest> Arrows()
    {
        std::vector<tMovementArrowRequest> arrows;
        tMovementArrowRequest request;
        while (fPanel->TakeArrow(request))
            arrows.push_back(request);
        return arrows;
    }
    // Builds a server answer by hand. The name is "alice" for every ID; the tests tell characters
    // apart by ID.
    static tMoveResponse Answer(uint32_t result, uint32_t id, const tHexPoint& hex, uint32_t time)
    {
        tMoveResponse response(nDatabase::tID(id), hex, time, "alice");
        response.SetResult(result);
        return response;
    }

    tFakeRelay* fMap = nullptr;
    tMetaClientMapPanel* fPanel = nullptr;
};

TEST_F(MapPanelOrdersTest, AClickOnAnotherHexSendsOneMoveAndAProvisionalArrow)
{
    Click(tHexPoint(4, 3));
    // Message 6 is the move request, so its count is the number of orders sent.
    EXPECT_EQ(fMap->Count(6), 0u) << "the own hex";
    EXPECT_TRUE(Arrows().empty());
    Click(tHexPoint(5, 3));
    ASSERT_EQ(fMap->Count(6), 1u);
    const tReceived sent = fMap->Received().back();
    EXPECT_EQ(sent.fMessageID, 6u);
    tMetaMapMoveRequest request;
    ASSERT_TRUE(nServerTest::ReadRecord(sent.fBytes, request));
    EXPECT_EQ(request.GetReturnMessageID(), 0u);
    EXPECT_EQ(request.GetDestination(), tHexPoint(5, 3));
    EXPECT_EQ(request.GetTime(), 0u);
    const std::vector<tMovementArrowRequest> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    // The arrow runs from alice's location to the clicked hex with the provisional duration, as no
    // answer has come yet.
    EXPECT_EQ(arrows[0].fFrom, tHexPoint(4, 3));
    EXPECT_EQ(arrows[0].fTo, tHexPoint(5, 3));
    EXPECT_EQ(arrows[0].fDuration, 120000u);
    EXPECT_TRUE(fMapServices.fDialogLog.empty()) << "missions offered: none declined";
}

TEST_F(MapPanelOrdersTest, NoMoveWhileUnderWayBusyOrOnTheSmallestHexes)
{
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // Each obstacle is tried alone: first a move under way, then busy missions, then zoom 2.
        // The earlier one is removed before the next is set, so that each click is refused for a
        // single reason.
        character->SetMoveDestination(tHexPoint(6, 6));
    }
    Click(tHexPoint(5, 3));
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // A destination of (-1, -1) stands for no move under way.
        character->SetMoveDestination(tHexPoint(-1, -1));
    }
    fMapServices.fBusy = true;
    Click(tHexPoint(5, 3));
    fMapServices.fBusy = false;
    fPanel->SetZoom(2);
    // The layout has to follow the new zoom before the hex is converted to a screen point.
    fPanel->SetViewRect(tMetaClientMapPanel::ViewRect());
    Click(tHexPoint(5, 3));
    EXPECT_EQ(fMap->Count(6), 0u);
    EXPECT_TRUE(Arrows().empty());

    fPanel->SetZoom(1);
    fPanel->SetViewRect(tMetaClientMapPanel::ViewRect());
    // At zoom 1 the order goes through, but with no missions on offer the panel first declines
    // them, which the dialog log records.
    fMapServices.fMissionsOffered = false;
    Click(tHexPoint(5, 3));
    EXPECT_EQ(fMap->Count(6), 1u);
    EXPECT_EQ(fMapServices.fDialogLog, (std::vector<std::string>{"choose -1 decline"}));
}

TEST_F(MapPanelOrdersTest, BlockedInputRefusesMovesButNotInformation)
{
    // Has to exist before the click, since it captures the refusal that the click logs.
    const tTestLogFile log;
    fPanel->SetInputBlocked(true);
    Click(tHexPoint(5, 3));
    EXPECT_EQ(fMap->Count(6), 0u);
    EXPECT_NE(log.Contents().find(tMetaClientMapPanel::kNotResponding), std::string::npos);
    fPanel->OnInfoClick(fPanel->HexToScreen(tHexPoint(5, 3)), tMetaClientMapPanel::ViewRect());
    // ShowHexInfo adds its four lines during the call itself, so no pump is needed here.
    EXPECT_EQ(fMapServices.fChat.size(), 4u);
}

TEST_F(MapPanelOrdersTest, MoveAnswersSetTheArrowAndTheIcons)
{
    fPanel->AddOrUpdateIcon(Icon(tIcon::kCharacter, 1, tHexPoint(4, 3)));
    fPanel->AddOrUpdateIcon(Icon(tIcon::kOwnFleet, 1, tHexPoint(4, 3), 10));
    fPanel->AddOrUpdateIcon(Icon(tIcon::kCharacter, 2, tHexPoint(1, 1)));

    // Result 2 with time 7 yields an arrow of 7 x 1000 = 7000.
    fPanel->OnMoveResponse(Answer(2, 1, tHexPoint(3, 4), 7));
    std::vector<tMovementArrowRequest> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].fDuration, 7000u);
    EXPECT_EQ(arrows[0].fTo, tHexPoint(3, 4));

    // The arrival queues an invalid request, which removes the arrow, and takes both of alice's
    // icons to the new hex.
    fPanel->OnMoveResponse(Answer(0, 1, tHexPoint(3, 4), 0));
    arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_FALSE(arrows[0].IsValid());
    for (const tIcon& icon : fPanel->GetIcons())
        EXPECT_EQ(icon.fHex, icon.fID.Get() == 1 ? tHexPoint(3, 4) : tHexPoint(1, 1));
    EXPECT_EQ(fPanel->GetLocalLocation(), tHexPoint(3, 4));
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        std::vector<tHexPoint> area;
        character->GetVisibleArea(area);
        // Her own hex and its six neighbours make seven, and the arrival must have marked them all
        // explored.
        ASSERT_EQ(area.size(), 7u);
        for (const tHexPoint& hex : area)
            EXPECT_TRUE(character->IsHexExplored(hex.GetColumn(), hex.GetRow()));
    }

    // Another character's notices move its icons and leave the arrow alone.
    fPanel->OnMoveResponse(Answer(2, 2, tHexPoint(2, 2), 9));
    // Result 2 for character 2 queues nothing, and her arrival moves only the icon at index 2.
    fPanel->OnMoveResponse(Answer(0, 2, tHexPoint(2, 2), 0));
    EXPECT_TRUE(Arrows().empty());
    EXPECT_EQ(fPanel->GetIcons()[2].fHex, tHexPoint(2, 2));
    EXPECT_EQ(fPanel->GetLocalLocation(), tHexPoint(3, 4));

    // An arrival off the map still removes the arrow, but alice stays where she was.
    fPanel->OnMoveResponse(Answer(0, 1, tHexPoint(-1, -1), 0));
    arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_FALSE(arrows[0].IsValid());
    EXPECT_EQ(fPanel->GetLocalLocation(), tHexPoint(3, 4));

    // These results carry the hex (5, 5), yet they only clear the arrow and leave the location
    // alone. 77 shows that an unlisted number is treated the same way.
    for (uint32_t refusal : {1u, 3u, 4u, 6u, 77u}) {
        fPanel->OnMoveResponse(Answer(refusal, 1, tHexPoint(5, 5), 3));
        arrows = Arrows();
        ASSERT_EQ(arrows.size(), 1u) << refusal;
        EXPECT_FALSE(arrows[0].IsValid());
    }
    EXPECT_EQ(fPanel->GetLocalLocation(), tHexPoint(3, 4));
    EXPECT_TRUE(fMapServices.fDialogLog.empty());

    fPanel->OnMoveResponse(Answer(5, 1, tHexPoint(5, 5), 0));
    // The demand to play missions is posted to the main thread, so the dialog appears only after a
    // pump. The log entry names tab 1 and the text under key 3.
    PumpAll();
    EXPECT_FALSE(Arrows().front().IsValid());
    EXPECT_EQ(fMapServices.fDialogLog,
              (std::vector<std::string>{"global 1 " + tResponseStrings::Instance().GetString(3)}));
}

TEST_F(MapPanelOrdersTest, HexInformationGoesToTheChatLines)
{
    // Hex (3, 2) gets owner 3, alice's own empire. The ratios 0.37 and 0.5 come out as 37 and 50,
    // and the speed 1.25 unchanged.
    fPanel->SetHexData(3, 3, 2, 2, 0.37F, 0.5F, 1.25F);
    tMetaMapNormalHex own;
    fPanel->HitTest(fPanel->HexToScreen(tHexPoint(3, 2)), tMetaClientMapPanel::ViewRect(), &own);
    fPanel->ShowHexInfo(own);
    PumpAll();
    EXPECT_EQ(fMapServices.fChat, (std::vector<std::string>{"Scan ( 3 , 2 ) : ??? " + std::to_string(0x145514),
                                                            "Defense : 37 " + std::to_string(0x806000),
                                                            "Economy : 50 " + std::to_string(0x806000),
                                                            "Impedence : 1.25 " + std::to_string(0x806000)}));
    EXPECT_EQ(fMap->Count(18), 0u) << "alice's own empire";

    // The answer has to be installed before ShowHexInfo asks about the foreign empire 7.
    fMap->AnswerWith(18, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetPoliticalTensionRequest::tGetPoliticalTensionResponse response;
        response.SetResult(0);
        response.GetText() = "At war";
        request.Respond(response);
    });
    fMapServices.fChat.clear();
    SetASCIICharacterSet(1);
    fPanel->SetHexData(7, 4, 2, 2, 0.0F, 0.0F, 0.0F);
    tMetaMapNormalHex other;
    fPanel->HitTest(fPanel->HexToScreen(tHexPoint(4, 2)), tMetaClientMapPanel::ViewRect(), &other);
    fPanel->ShowHexInfo(other);
    PumpAll();
    // Request, answer and the posted chat line follow one another, so a second round is pumped for
    // the last step.
    PumpAll();
    ASSERT_EQ(fMap->Count(18), 1u);
    tGetPoliticalTensionRequest request;
    ASSERT_TRUE(nServerTest::ReadRecord(fMap->Received().back().fBytes, request));
    ASSERT_EQ(fMapServices.fChat.size(), 5u);
    // Searching backwards from position 0 compares just the beginning of the line, which leaves
    // the empire's name and the colour open.
    EXPECT_EQ(fMapServices.fChat[0].rfind("Skandieren ( 4 , 2 ) : ", 0), 0u);
    EXPECT_EQ(fMapServices.fChat[1].rfind("Verteidigung : 0", 0), 0u);
    EXPECT_EQ(fMapServices.fChat[2].rfind("Sparsamkeit : 0", 0), 0u);
    EXPECT_EQ(fMapServices.fChat[3].rfind("Widerstand : 0", 0), 0u);
    // The empire's answer comes after the four hex lines, in its own colour.
    EXPECT_EQ(fMapServices.fChat[4], "At war " + std::to_string(0x053C05));
}

}  // namespace nMapPanelOrdersTest
