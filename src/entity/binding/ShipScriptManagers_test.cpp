// The ship's script managers in the battle world: an order for a ship driven elsewhere
// goes to its owner's queue alone, and an order that reaches the driven ship as a
// message runs in its stores and answers the host.
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleCruiserTest.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgScript.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/script/ShipSystemManager.h"
#include "shipsys/script/TacticalStoresManager.h"
#include "shipsys/set/ShipSystemsExt.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int32_t kHostShip = 1024;
constexpr int32_t kOtherShip = 3584;

class ShipScriptManagers : public nEntityTest::tSampleCruiserTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fWorld.fManager.SetPlayer(1));
        SetUpSampleWorld();
    }
    template <class T>
    void Deliver(const T& body, uint8_t id, int32_t target)
    {
        std::array<uint8_t, 64> bytes{};
        const int32_t written = tNetMsg::mStreamOut(body, bytes.data(), bytes.size());
        ASSERT_GT(written, 0);
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(id);
        frame.fHeader.fTarget = target;
        frame.fBody = std::span<const uint8_t>(bytes.data(), static_cast<std::size_t>(written));
        ASSERT_TRUE(fWorld.fManager.DeliverMessage(frame));
    }
};

TEST_F(ShipScriptManagers, AnOrderForAShipDrivenElsewhereGoesToItsOwnerAlone)
{
    tShipSystemsExt* other = AddCruiser(kOtherShip);
    ASSERT_NE(other, nullptr);
    other->GetStoresManager()->SetItemInStores(4, 0, 3);
    other->GetSystemManager()->DamageSystem(25, 2);
    ASSERT_EQ(fWorld.fNet.fQueuedToPlayer.size(), 2u);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[0].fPlayer, 2);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[0].fId, 96);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[0].fTarget, kOtherShip);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[1].fId, 82);
    // A message for the ship driven elsewhere does not run here.
    Deliver(tNetMsg_kSetItemInStores{4, 0, 3}, 96, kOtherShip);
    EXPECT_NE(other->GetWeaponsOfficer()->GetTransporterBombs(), 3);
}

TEST_F(ShipScriptManagers, AnOrderMessageRunsOnTheDrivenShipAndItsAnswerGoesToTheHost)
{
    tShipSystemsExt* driven = AddCruiser(kHostShip);
    ASSERT_NE(driven, nullptr);
    Deliver(tNetMsg_kSetItemInStores{4, 0, 3}, 96, kHostShip);
    EXPECT_EQ(driven->GetWeaponsOfficer()->GetTransporterBombs(), 3);
    Deliver(tNetMsg_kGetItemAmountFromStores{4, 0, 9}, 97, kHostShip);
    Deliver(tNetMsg_kGetHealthOfSystem{25}, 86, kHostShip);
    ASSERT_EQ(fWorld.fNet.fQueuedToPlayer.size(), 2u);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[0].fPlayer, 1);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[0].fId, 102);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[0].fTarget, -1);
    EXPECT_EQ(fWorld.fNet.fQueuedToPlayer[1].fId, 91);
    // Below full, the ship is destroyed by its driver: it ends where its kill message runs.
    driven->GetSystemManager()->SetSystemPercentage(-1, 0.5f, false);
    EXPECT_TRUE(fWorld.fManager.GetEntity(kHostShip)->fIsAlive);
    fWorld.fNet.Flush();
    EXPECT_FALSE(fWorld.fManager.GetEntity(kHostShip)->fIsAlive);
}

}  // namespace
