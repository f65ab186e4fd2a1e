#pragma once
// Test support of the fleet group: the AI peer with a fleet of the first team made by
// hand, ships with captains or without, a leader whose flight controller steers to a
// heading the test sets, and a fleet whose targets' facts the test sets. Not used by the
// programs.
#include "ai/fleet/FleetGroup.h"
#include "ai/testing/AIPeerTestSupport.h"

#include <map>
#include <memory>

namespace nAITest {

// A body whose flight controller steers to fHeading.
class tSteeredBody : public nEntityTest::tProbeBody {
public:
    explicit tSteeredBody(int32_t id) : tProbeBody(id, true) {}
    int32_t GetControllerHeading(bool relative) const override { return relative ? 0 : fHeading; }
    int32_t fHeading = 0;
};

// A fleet group reading its targets' facts from a table (a target not in it is no ship).
class tFactsFleet : public nAI::tFleetGroup {
public:
    using tFleetGroup::tFleetGroup;
    nAI::tFleetTargetFacts TargetFacts(int32_t id, bool full) const override
    {
        (void)full;
        const auto found = fFacts.find(id);
        return found != fFacts.end() ? found->second : nAI::tFleetTargetFacts{};
    }
    std::map<int32_t, nAI::tFleetTargetFacts> fFacts;
};

struct tFleetPeer : tAIPeer {
    // A ship of team A with a captain of this machine.
    tEntity& AddCaptained(const tVector3& at)
    {
        tEntity& ship = AddShip(kTeamA, at);
        EXPECT_TRUE(fAI->CreateCaptain(&ship));
        return ship;
    }
    tSteeredBody& AddSteered(const tVector3& at)
    {
        auto* body = new tSteeredBody(fPeer.fManager.NextFreeID());
        body->SetPosition(at);
        body->SetRadius(10.0f);
        EXPECT_TRUE(fPeer.fManager.AddEntity(body));
        body->SetTeam(kTeamA, 0);
        return *body;
    }
    // Declared after the manager: it goes first.
    std::unique_ptr<tFactsFleet> fFleet = std::make_unique<tFactsFleet>(*fAI, kTeamA);
};

}  // namespace nAITest
