#pragma once
// Test support for the ship's command handler: messages run on a ship as a frame of the
// wire would run them, and a world of two weapon-carrying ships on recording sets with
// the presentation seams recorded (ready-check posts, game events, what the tamper
// check is shown). Not used by the programs.
#include "entity/ship/EntityShip.h"
#include "entity/testing/WeaponTestSupport.h"
#include "network/msg/NetMsg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace nShipTest {

// Streams the message out and runs it as message id on the ship's HandleMessage.
template <class T>
void Send(tEntityShip& ship, uint8_t id, const T& message)
{
    std::array<uint8_t, 256> body{};
    const int32_t written = tNetMsg::mStreamOut(message, body.data(), body.size());
    ASSERT_GT(written, 0);
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = ship.fID;
    ship.HandleMessage(header, std::span<const uint8_t>(body.data(), static_cast<size_t>(written)));
}

inline void SendEmpty(tEntityShip& ship, uint8_t id)
{
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = ship.fID;
    ship.HandleMessage(header, {});
}

inline size_t CountEntities(tEntityMgr& manager)
{
    size_t count = 0;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        ++count;
    return count;
}

// The local player's ship kShip (a stand-in weapon of type 8 at mount 1) and a remote
// ship kOther 100 units away.
struct tShipWorld : nWeaponTest::tWeaponWorld {
    static constexpr int32_t kShip = tFlightWorld::kLocalID;
    static constexpr int32_t kOther = tFlightWorld::kRemoteID;

    tShipWorld()
    {
        fSlots.fSound = &fSound;
        fSlots.fReadyCheckPost = [this](int32_t cue) { fReadyChecks.push_back(cue); };
        fSlots.fQueueGameEvent = [this](uint32_t code) {
            fGameEvents.push_back(code);
            return true;
        };
        fSlots.fTamperCheck = [this](uint32_t value) { fTamperShown.push_back(value); };
        fShip = AddShipOf(new tEntityShip(fManager), kShip, {0, 0, 0});
        fSets[kShip] = fMaker.fLast;
        AddShipOf(new tEntityShip(fManager), kOther, {100, 0, 0});
        fSets[kOther] = fMaker.fLast;
        Systems(kShip).AddWeaponAt(1, 8);
        EXPECT_TRUE(fManager.SetPlayersShip(kShip));
    }
    int32_t Played(int32_t sound) const
    {
        return static_cast<int32_t>(std::count_if(fSound.fPlayed.begin(), fSound.fPlayed.end(),
                                                  [sound](const auto& p) { return p.first == sound; }));
    }
    tEntityShip& Other() { return *tEntityShip::Of(fManager.GetEntity(kOther)); }

    nEntityTest::tRecordingSound fSound;
    std::vector<int32_t> fReadyChecks;
    std::vector<uint32_t> fGameEvents;
    std::vector<uint32_t> fTamperShown;
    tEntityShip* fShip;
};

}  // namespace nShipTest
