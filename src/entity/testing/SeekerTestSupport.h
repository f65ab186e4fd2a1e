#pragma once
// Test support for seekers and mines: a world of fakes with recording effects, a
// shooter ship and a target ship on test system sets, and helpers that launch a seeker
// as the ship's handler does and read the damage frames queued. Not used by the programs.
#include "entity/fired/DriftingSeeker.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/VortaneSeeker.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipTestSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nSeekerTest {

// The contact of the seeker with victim where the seeker stands, at the game time now, run
// on the manager as the machine that controls the seeker's target sends it.
inline void DeliverContact(tEntityMgr& manager, tEntity_Seeker& seeker, int32_t victim, double now)
{
    tNetMsg_kSeekerContact contact;
    contact.fTargetID = seeker.GetTargetID();
    contact.fVictimID = victim;
    contact.fSeekerAt = seeker.GetPosition();
    contact.fTouchedAt = now;
    std::vector<uint8_t> body(kNetMaxFrame);
    const int32_t written = tNetMsg::mStreamOut(contact, body.data(), body.size());
    ASSERT_GT(written, 0);
    body.resize(static_cast<std::size_t>(written));
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(tNetMsgId::kSeekerContact);
    header.fTarget = seeker.fID;
    manager.DeliverMessage({header, body});
}

// A ship whose measured speed, cloak and QRB coverage the test sets.
class tSetShip : public tEntityShip {
public:
    explicit tSetShip(tEntityMgr& manager) : tEntityShip(manager) {}
    float GetMeasuredSpeed() const override { return fSpeed; }
    bool IsCloaked() const override { return fCloaked; }
    bool GetQRBCoverage(int32_t& reach) override
    {
        (void)reach;
        return fCovered;
    }
    float fSpeed = 0.0f;
    bool fCloaked = false;
    bool fCovered = false;
};

// A ship of this kind under that id on a peer of a two-peer battle, at a place, with
// radius 5 and the recording set, which holds a seeker rack at its first weapon place.
inline tSetShip* AddPeerShip(nEntityTest::tPeer& peer, int32_t id, const tVector3& at)
{
    auto* ship = new tSetShip(peer.fManager);
    ship->fID = id;
    ship->SetPosition(at);
    EXPECT_TRUE(peer.fManager.AddEntity(ship));
    ship->SetRadius(5.0f);
    static_cast<nShipTest::tRecordingShipSystems*>(ship->GetSystems())->AddWeaponAt(0, 25);
    return ship;
}

// Player 1's machine: ids 1024 to 3583 are controlled here, 3584 on (player 2's) not.
struct tSeekerWorld {
    static constexpr int32_t kShooter = 1100;
    static constexpr int32_t kTarget = 1200;
    static constexpr int32_t kSeeker = 1300;

    tSeekerWorld()
    {
        EXPECT_TRUE(fWorld.fManager.SetPlayer(1));
        fWorld.fNet.fImmediate = false;
        fWorld.fSlots.fFrameStep = [this] { return fStep; };
    }
    ~tSeekerWorld() { fWorld.fManager.RemoveAllEntities(); }

    tSetShip* Ship(int32_t id, const tVector3& at, float radius = 3.0f)
    {
        auto* ship = new tSetShip(fWorld.fManager);
        ship->fID = id;
        ship->SetPosition(at);
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        ship->SetRadius(radius);
        return ship;
    }
    tTestShipSystems& SetOf(tEntityShip& ship) { return *static_cast<tTestShipSystems*>(ship.GetSystems()); }

    // Sets up and registers a seeker of the class (0 seeker, 1 Vortane, 2 drifting).
    template <class T = tEntity_Seeker>
    T* Launch(int32_t kind, float damage, uint8_t mode = 0, uint8_t flags = 0, int32_t target = kTarget,
              int32_t id = kSeeker)
    {
        auto* seeker = new T();
        seeker->fManager = &fWorld.fManager;
        seeker->Setup(id, kShooter, target, kind, mode, nullptr, flags, damage);
        EXPECT_TRUE(fWorld.fManager.AddEntity(seeker));
        return seeker;
    }
    void Step(int32_t n = 1)
    {
        for (int32_t i = 0; i < n; ++i) {
            fWorld.fGameSeconds += fStep;
            fWorld.fManager.RunSimulationStep(fStep);
        }
    }
    // The queued frames of an id, in order.
    std::vector<tNetFrame> Frames(int32_t id) const
    {
        std::vector<tNetFrame> frames;
        tNetFrameSplitter splitter(fWorld.fNet.fWire);
        tNetFrame frame;
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame)
            if (frame.fHeader.mId() == id)
                frames.push_back(frame);
        return frames;
    }
    // Runs the contacts (id 106) queued since the last call on this world, as every
    // machine runs them; every frame stays queued.
    void RunContacts()
    {
        std::vector<std::pair<tNetMsg_Header, std::vector<uint8_t>>> contacts;
        for (const tNetFrame& frame : Frames(tNetMsgId::kSeekerContact))
            contacts.emplace_back(frame.fHeader, std::vector<uint8_t>(frame.fBody.begin(), frame.fBody.end()));
        for (std::size_t i = fContactsRun; i < contacts.size(); ++i)
            fWorld.fManager.DeliverMessage({contacts[i].first, contacts[i].second});
        fContactsRun = contacts.size();
    }
    // The contact of the seeker with victim where the seeker stands, now, as the machine
    // that controls the seeker's target sends it.
    void DeliverContact(tEntity_Seeker& seeker, int32_t victim)
    {
        nSeekerTest::DeliverContact(fWorld.fManager, seeker, victim, fWorld.fGameSeconds);
    }
    std::vector<tNetMsg_kDamage> Damage() const
    {
        std::vector<tNetMsg_kDamage> sent;
        for (const tNetFrame& frame : Frames(14)) {
            tNetMsg_kDamage damage;
            EXPECT_NE(tNetMsg::mStreamIn(damage, frame.fBody.data(), frame.fBody.size()), kNetStreamRefused);
            sent.push_back(damage);
        }
        return sent;
    }

    nShipTest::tRecordingMaker fMaker;
    nFxTest::tFxRecorder fFx;
    nEntityTest::tWorld fWorld;
    float fStep = 0.01f;
    std::size_t fContactsRun = 0;
};

}  // namespace nSeekerTest
