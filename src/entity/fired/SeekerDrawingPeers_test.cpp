// Two peers on one wire, of which only A presents the battle: it draws the ships after
// each step, as the battle screen does, and its copy of the shooter S stands lifted by
// ship stacking, a per-user display switch. A correction moves S on both peers after
// the drawing and before the frame's messages run, as position corrections do; then S's
// seekers launch, by the fire message that every peer runs. What A drew and how high it
// drew S change nothing in the battle: both peers keep equal world hashes with motion
// every frame, equal to those of a run in which neither draws.
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "entity/core/WorldHash.h"
#include "entity/fired/Seeker.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipTestSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nSeekerDrawingPeersTest {

namespace {

using nEntityTest::tPeer;
using nSeekerTest::tSetShip;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 60;
// S is player 1's, T player 2's.
constexpr int32_t kS = 1100, kT = 3600;
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kWeapon = tShipSystems::kFirstWeaponIndex;

class tDrawnBattle {
public:
    explicit tDrawnBattle(bool presentsAtA) : fPresents(presentsAtA)
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        fView.mOpen(640, 480);
    }

    // Both peers' hashes, frame by frame.
    std::vector<std::vector<uint64_t>> Run()
    {
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fFrameStep = [] { return kStep; };
            Add(*peer, kS, {0, 0, 0});
            static_cast<nShipTest::tRecordingShipSystems*>(Ship(*peer, kS)->GetSystems())->AddWeaponAt(0, 8);
            Add(*peer, kT, {300, 40, 0});
        }
        std::vector<std::vector<uint64_t>> hashes;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == 2 || frame == 20)
                Fire(frame);
            hashes.push_back(Frame(frame));
            // The seekers fly on both peers.
            if (frame == 21)
                for (tPeer* peer : {&fA, &fB})
                    EXPECT_NE(peer->fManager.GetEntity(1220), nullptr);
        }
        return hashes;
    }

private:
    tEntityShip* Add(tPeer& peer, int32_t id, const tVector3& at)
    {
        auto* ship = new tSetShip(peer.fManager);
        ship->fID = id;
        ship->SetPosition(at);
        EXPECT_TRUE(peer.fManager.AddEntity(ship));
        ship->SetModel(new nEntityTest::tFakeVisual(5.0f));
        ship->SetRadius(5.0f);
        return ship;
    }
    static tEntityShip* Ship(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }

    void Fire(int32_t frame)
    {
        for (int32_t i = 0; i < 2; ++i) {
            tNetMsg_kCreateSeeker seeker;
            seeker.fTargetID = kT;
            seeker.fNewEntityID = 1200 + frame + i;
            seeker.fWeaponKind = 0;
            seeker.fWeaponIndex = kWeapon;
            seeker.fMode = 3;
            fA.fNet.QueueMsg(seeker, kCreateSeeker, kS, 0.0);
        }
    }

    // The session's frame: the step; A draws what it shows; the correction; the messages
    // due; the hashes.
    std::vector<uint64_t> Frame(int32_t frame)
    {
        fNowMs += static_cast<double>(kStep) * 1000.0;
        for (tPeer* peer : {&fA, &fB})
            peer->Step(fNowMs, kStep);
        if (fPresents) {
            Ship(fA, kS)->SetStackHeight(10.0f);
            for (int32_t id : {kS, kT})
                Ship(fA, id)->Draw(&fView);
        }
        for (tPeer* peer : {&fA, &fB})
            Ship(*peer, kS)->SetPosition({static_cast<float>(frame), static_cast<float>(-frame), 0.0f});
        while (fWire.HasDue(fNowMs))
            for (const nNetMsgTest::tWireFrame& due : fWire.TakeDue(fNowMs)) {
                tNetFrame message;
                EXPECT_TRUE(due.Read(message));
                for (tPeer* peer : {&fA, &fB})
                    if (due.IsFor(peer->fManager.LocalPlayer()))
                        EXPECT_TRUE(peer->Run(due.fSender, message));
            }
        return {WorldStateHash(fA.fManager, kWorldHashState | kWorldHashMotion),
                WorldStateHash(fB.fManager, kWorldHashState | kWorldHashMotion)};
    }

    nShipTest::tRecordingMaker fMaker;
    nFxTest::tFxRecorder fFx;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    tRecordingView3D fView;
    bool fPresents;
    double fNowMs = 0.0;
};

TEST(SeekerDrawingPeers, WhatOnePeerDrawsAndHowHighItStacksAShipChangeNoHash)
{
    tDrawnBattle plain(false);
    tDrawnBattle drawn(true);
    const auto a = plain.Run();
    const auto b = drawn.Run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t frame = 0; frame < a.size(); ++frame) {
        ASSERT_EQ(a[frame][0], a[frame][1]) << "frame " << frame;
        ASSERT_EQ(b[frame][0], b[frame][1]) << "frame " << frame;
        ASSERT_EQ(b[frame][0], a[frame][0]) << "frame " << frame;
    }
}

}  // namespace

}  // namespace nSeekerDrawingPeersTest
