// A hit across a neutral pair (relation 5) on a ship with a captain: the hit's war message
// goes to the local player's queue alone, the captain's AI sees war and its admiral takes
// the attacker's team as contacts, while both peers' team managers still answer 5 and
// their frame hashes stay equal.
#include "ai/admiral/AIAdmiral.h"
#include "ai/manager/AIManager.h"
#include "entity/core/WorldHash.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"

#include <gtest/gtest.h>
#include <memory>

namespace nAI {
namespace {

constexpr int32_t kTeamA = 1;
constexpr int32_t kTeamB = 2;
constexpr float kStep = 1.0f / 30.0f;

nEntityTest::tProbeBody& AddBody(nEntityTest::tPeer& peer, int32_t id, int32_t team, float x)
{
    auto* body = new nEntityTest::tProbeBody(id, true);
    body->SetHealth(100000);
    body->SetPosition({x, 0, 0});
    body->SetRadius(10.0f);
    EXPECT_TRUE(peer.fManager.AddEntity(body));
    body->SetTeam(team, 0);
    return *body;
}

TEST(AICaptainWar, AHitAtRelationFiveIsWarInTheHitCaptainsAIOnly)
{
    nNetMsgTest::tPeerWire wire;
    nEntityTest::tPeer a{1, wire};
    nEntityTest::tPeer b{2, wire};
    a.fManager.SetHost();
    b.fManager.SetHostPlayer(1);
    for (nEntityTest::tPeer* peer : {&a, &b}) {
        peer->fTeams.GetTeam(kTeamA);
        peer->fTeams.GetTeam(kTeamB);
        peer->fTeams.SetRelation(kTeamA, kTeamB, 5);
        peer->fTeams.SetRelation(kTeamB, kTeamA, 5);
        AddBody(*peer, 1024, kTeamA, 0.0f);
        // A body of team B that the host drives.
        AddBody(*peer, 5, kTeamB, 50.0f);
    }
    const auto aiA = std::make_unique<tAIManager>(a.fManager, a.fTeams);
    const auto aiB = std::make_unique<tAIManager>(b.fManager, b.fTeams);
    ASSERT_TRUE(aiA->CreateCaptain(a.fManager.GetEntity(1024)));
    const int32_t captain = a.fManager.GetEntity(1024)->GetCaptainID();
    EXPECT_EQ(b.fManager.GetEntity(1024)->GetCaptainID(), -1);

    double now = 0.0;
    const auto frame = [&] {
        const std::vector<uint64_t> hashes =
            nEntityTest::RunHarnessFrame({&a, &b}, wire, now, kStep, kWorldHashState | kWorldHashMotion);
        EXPECT_EQ(hashes[0], hashes[1]);
    };
    frame();
    static_cast<nEntityTest::tProbeBody*>(a.fManager.GetEntity(1024))->DealDamage(5, 0, 3, 1, 0);
    for (int i = 0; i < 4; ++i)
        frame();

    ASSERT_EQ(a.fNet.fQueuedToPlayer.size(), 1u);
    EXPECT_EQ(a.fNet.fQueuedToPlayer[0].fPlayer, 1);
    EXPECT_EQ(a.fNet.fQueuedToPlayer[0].fId, tNetMsgId::kAIChangeTeamRelationshipToWar);
    EXPECT_EQ(a.fNet.fQueuedToPlayer[0].fTarget, captain);
    int32_t ranOnA = 0, ranOnB = 0;
    for (const auto& [id, sender] : a.fRan)
        ranOnA += id == tNetMsgId::kAIChangeTeamRelationshipToWar ? 1 : 0;
    for (const auto& [id, sender] : b.fRan)
        ranOnB += id == tNetMsgId::kAIChangeTeamRelationshipToWar ? 1 : 0;
    EXPECT_EQ(ranOnA, 1);
    EXPECT_EQ(ranOnB, 0);
    EXPECT_EQ(aiA->Relation(kTeamA, kTeamB), 6);
    EXPECT_EQ(aiB->Relation(kTeamA, kTeamB), 5);
    EXPECT_EQ(a.fTeams.GetRelation(kTeamA, kTeamB), 5);
    EXPECT_EQ(b.fTeams.GetRelation(kTeamA, kTeamB), 5);
    EXPECT_EQ(aiA->GetAdmiralOfTeam(kTeamA)->Contacts(), (std::vector<tAIContact>{{5, kTeamB, 1, 0}}));
    EXPECT_TRUE(aiB->GetAdmiralOfTeam(kTeamA)->Contacts().empty());
}

}  // namespace
}  // namespace nAI
