/*
 * Tests one captain with a crew that records its calls and a peer whose clocks and message queue
 * the tests can set and read. Orders enter through AddOrder and normally take effect at once; a
 * held captain leaves them queued until a think step, which Think drives by setting the clocks,
 * updating the AI manager and then running the captain's PostUpdate. Results show in the captain's
 * current command, the recorded crew calls, the queued messages and the admiral's events and
 * contacts.
 */
#include "ai/captain/AICaptain.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/orders/Commands.h"
#include "ai/testing/AIPeerTestSupport.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <gtest/gtest.h>

namespace nAI {
namespace {

class AICaptainTest : public ::testing::Test, public nAITest::tAIPeer {
protected:
    void SetUp() override
    {
        SetRelation(kTeamA, kTeamB, 6);
        fShip = &AddShip(kTeamA, {0, 0, 0});
        fOther = &AddShip(kTeamB, {150, 0, 0});
        ASSERT_TRUE(fAI->CreateCaptain(fShip));
        fCaptain = CaptainOf(*fShip);
        ASSERT_NE(fCaptain, nullptr);
        fCrew.Take();
    }
    // The captain's step at that real time, with its timer raised.
    void Think(double micros)
    {
        // Both clocks follow the one argument: 5000000 microseconds also sets the game clock to
        // 5.0 seconds.
        fPeer.fRealMicros = micros;
        fPeer.fGameSeconds = micros / 1e6;
        fAI->Update();
        fCaptain->PostUpdate();
    }
    int32_t Queued(int32_t id) const
    {
        int32_t count = 0;
        for (const auto& [queued, target] : fPeer.fNet.fQueued)
            count += queued == id && target == fShip->fID ? 1 : 0;
        return count;
    }

    tEntity* fShip = nullptr;
    tEntity* fOther = nullptr;
    tAICaptain* fCaptain = nullptr;
};

TEST_F(AICaptainTest, NothingRunsBeforeTheRealTimeClockReadsFiveSeconds)
{
    // Without the hold AddOrder would start the attack at once; added under hold, it stays queued
    // for the think step.
    fCaptain->SetHold(true);
    fCaptain->AddOrder(tCommandAttackTillDead(fOther->fID, 5));
    fCaptain->SetHold(false);
    Think(4999999.0);
    EXPECT_EQ(fCaptain->Orders().QueuedCount(), 1u);
    EXPECT_EQ(fCaptain->LastThinkTime(), 0.0);
    EXPECT_TRUE(fCrew.Take().empty());
    Think(5000000.0);
    EXPECT_EQ(fCaptain->Orders().QueuedCount(), 0u);
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandAttackTillDead);
    EXPECT_EQ(fCaptain->LastThinkTime(), 5.0);
    // The other ship lies within 200: it becomes the target, and the ship's through one
    // select-target message.
    EXPECT_EQ(fCaptain->GetTarget(), fOther->fID);
    EXPECT_EQ(Queued(tNetMsgId::kSelectTarget), 1);
    // No frame runs here, so the queued message has not been carried out and the ship itself still
    // has no target.
    EXPECT_EQ(fShip->GetTargetID(), -1);
    EXPECT_EQ(fCrew.Take(),
              (std::vector<std::string>{"helm target " + std::to_string(fOther->fID),
                                        "offence target " + std::to_string(fOther->fID), "helm steer 0 2"}));
}

TEST_F(AICaptainTest, ACaptainOnHoldOrOfThePlayersShipDoesNotThink)
{
    fCaptain->SetHold(true);
    Think(6e6);
    EXPECT_EQ(fCaptain->LastThinkTime(), 0.0);
    fCaptain->SetHold(false);
    // The hold is lifted first, so being the player's ship is the one reason left not to think.
    fPeer.fManager.SetPlayersShip(fShip->fID);
    Think(7e6);
    EXPECT_EQ(fCaptain->LastThinkTime(), 0.0);
}

TEST_F(AICaptainTest, ActionsSetTheCombatStyleAndNeverBecomeTheCommand)
{
    fCaptain->AddOrder(tCommandCombatStyleKill(1));
    fCaptain->AddOrder(tCommandCombatStyleCapture(1));
    fCaptain->AddOrder(tCommandCombatStyleDisable(1));
    EXPECT_EQ(fCrew.Take(), (std::vector<std::string>{"style 1", "style 2", "style 3"}));
    EXPECT_EQ(fCaptain->CurrentCode(), -1);
}

TEST_F(AICaptainTest, SetCombatTargetQueuesOneSelectTargetAndNoneForARepeat)
{
    fCaptain->SetCombatTarget(fOther->fID, false);
    fCaptain->SetCombatTarget(fOther->fID, false);
    EXPECT_EQ(Queued(tNetMsgId::kSelectTarget), 1);
    EXPECT_EQ(fCaptain->GetTarget(), fOther->fID);
    // Here the style does become the current code, unlike a style given through AddOrder, which
    // leaves it at -1.
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandCombatStyleKill);
    fCaptain->SetCombatTarget(fOther->fID, true);
    EXPECT_EQ(Queued(tNetMsgId::kSelectTarget), 1);
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandCombatStyleCapture);
    // The repeat saves only the message: offence and style are told again on each of the three
    // calls, and the last one, with true, switches the style from 1 to 2.
    EXPECT_EQ(fCrew.Take(), (std::vector<std::string>{"offence target " + std::to_string(fOther->fID), "style 1",
                                                      "offence target " + std::to_string(fOther->fID), "style 1",
                                                      "offence target " + std::to_string(fOther->fID), "style 2"}));
}

TEST_F(AICaptainTest, FinishingWithNothingSavedAsksTheAdmiralForOrders)
{
    tAIAdmiral& admiral = *fAI->GetAdmiralOfTeam(kTeamA);
    // Events may already be waiting from the captain's creation, so the test counts from here.
    const std::size_t before = admiral.Events().size();
    fCaptain->AddOrder(tCommandHalt(5));
    fCaptain->FinishOrder();
    ASSERT_EQ(admiral.Events().size(), before + 1);
    EXPECT_EQ(admiral.Events().back(),
              (tAdmiralEvent{tAdmiralEvent::kCaptainNeedsOrders, fShip->fID, fCaptain->fID, -1, 0}));
    EXPECT_EQ(fCaptain->CurrentCode(), -1);
    EXPECT_EQ(fCaptain->Orders().CurrentPriority(), 0);
    // Releasing the captain drops its events.
    admiral.RemoveCaptain(fCaptain->fID);
    EXPECT_TRUE(admiral.Events().empty());
    EXPECT_EQ(fCaptain->GetAdmiralID(), -1);
}

TEST_F(AICaptainTest, AClearWithASavedCommandPutsTheSavedOneBack)
{
    const tVector3 points[2] = {{100, 0, 0}, {0, 100, 0}};
    fCaptain->AddOrder(tCommandHelmPatrol(10, 20.0f, 2, points));
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandHelmPatrol);
    tCommandClearCurrentOrders clear(0);
    // With this flag the running patrol is saved when the clear takes over; once the clear is
    // done, the patrol returns with its priority 10 and starts again at its first point, (100, 0).
    clear.fInterrupts = 1;
    fCaptain->AddOrder(clear);
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandHelmPatrol);
    EXPECT_EQ(fCaptain->Orders().CurrentPriority(), 10);
    EXPECT_EQ(fCrew.Take(),
              (std::vector<std::string>{"helm destination 100 0", "helm clear", "helm destination 100 0"}));
    // A patrol without way points becomes current and starts nothing.
    fCaptain->AddOrder(tCommandHelmPatrol(10, 20.0f, 0, nullptr));
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandHelmPatrol);
    EXPECT_TRUE(fCrew.Take().empty());
}

TEST_F(AICaptainTest, WithdrawalCellsLieJustOutsideTheNearestEdge)
{
    struct tCase {
        int32_t fX, fY, fOutX, fOutY;
    };
    // 256 x 256: left unless top, right or bottom is strictly nearer.
    const tCase cases[] = {
        {10, 100, -1, 100},   {127, 127, -1, 127}, {128, 128, 256, 128}, {100, 10, 100, -1},
        {10, 9, 10, -1},      {9, 9, -1, 9},       {250, 100, 256, 100}, {100, 250, 100, 256},
        {250, 250, 256, 250}, {0, 0, -1, 0},       {255, 255, 256, 255},
    };
    // Distances run to the last cell, 255. At (127, 127) left and top are 127 away and right and
    // bottom 128, so left wins the tie; at (128, 128) right and bottom are 127 away against 128,
    // and right wins.
    for (const tCase& c : cases) {
        int32_t x = 0, y = 0;
        tAICaptain::WithdrawalCell(c.fX, c.fY, 256, 256, x, y);
        EXPECT_EQ(x, c.fOutX) << c.fX << " " << c.fY;
        EXPECT_EQ(y, c.fOutY) << c.fX << " " << c.fY;
    }
    // The ship at the world's origin, cell (128, 128): out to the right, cell (256, 128).
    fCaptain->AddOrder(tCommandDisengage(1, 10));
    const tVector3 point = fCaptain->GetDestination();
    EXPECT_EQ(point.fX, 0.0f);
    // Cell 256 lies 128 cells past the centre at 16 units each, and growing cell x runs toward
    // negative world y, which gives -2048; cell y 128 is the centre and gives world x 0.
    EXPECT_EQ(point.fY, -128.0f * 16.0f);
}

TEST_F(AICaptainTest, AnAttackAcrossANeutralPairIsWarInTheAIsViewOnly)
{
    // Replaces the war relation 6 of SetUp with the neutral 5, so the change back to 6 can only
    // come from the message.
    SetRelation(kTeamA, kTeamB, 5);
    tAIAdmiral& admiral = *fAI->GetAdmiralOfTeam(kTeamA);
    ASSERT_TRUE(admiral.Contacts().empty());
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(tNetMsgId::kAIChangeTeamRelationshipToWar);
    header.fTarget = fCaptain->fID;
    std::array<uint8_t, 64> body{};
    const auto deliver = [&](int32_t attacker) {
        tNetMsg_kAIChangeTeamRelationshipToWar message;
        message.fAttackerID = attacker;
        const int32_t size = tNetMsg::mStreamOut(message, body.data(), body.size());
        ASSERT_GT(size, 0);
        fCaptain->HandleMessage(header, std::span<const uint8_t>(body.data(), static_cast<std::size_t>(size)));
    };
    deliver(12345);  // no such attacker
    EXPECT_EQ(fAI->Relation(kTeamA, kTeamB), 5);
    deliver(fOther->fID);
    EXPECT_EQ(fAI->Relation(kTeamA, kTeamB), 6);
    EXPECT_EQ(fPeer.fTeams.GetRelation(kTeamA, kTeamB), 5);
    EXPECT_EQ(admiral.Contacts(), (std::vector<tAIContact>{{fOther->fID, kTeamB, 1, 0}}));
}

TEST_F(AICaptainTest, OwnContactsAreAssignedAndAClearWithContactsEmptiesThem)
{
    EXPECT_EQ(fCaptain->GetContacts(), nullptr);
    EXPECT_TRUE(fCaptain->AddContact(fOther->fID, 2));
    // A second add for the same entity replaces the value in its entry: one contact with 3
    // remains, not two.
    EXPECT_TRUE(fCaptain->AddContact(fOther->fID, 3));
    ASSERT_NE(fCaptain->GetContacts(), nullptr);
    EXPECT_EQ(*fCaptain->GetContacts(), (std::vector<tAIContact>{{fOther->fID, kTeamB, 3, 1}}));
    EXPECT_TRUE(fAI->AddCaptainContact(fShip->fID, fShip->fID, 1));
    EXPECT_EQ(fCaptain->GetContacts()->size(), 2u);
    EXPECT_TRUE(fCaptain->RemoveContact(fShip->fID));
    EXPECT_FALSE(fCaptain->RemoveContact(fShip->fID));
    fCaptain->AddOrder(tCommandClearCurrentOrders(1));
    // After the clear the list still exists and is empty, whereas before the first contact
    // GetContacts returned null.
    EXPECT_TRUE(fCaptain->GetContacts()->empty());
}

}  // namespace
}  // namespace nAI
