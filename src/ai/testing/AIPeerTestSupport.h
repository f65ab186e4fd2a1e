#pragma once
// Test support of the AI on one simulated machine of the peer harness: a peer (player
// 1, the host) with teams 1 and 2, an AI manager over it with a world the test sets and
// a crew of recording seats, and bodies standing in for ships. Not used by the programs.
#include "ai/captain/AICaptain.h"
#include "ai/captain/AICaptainCrew.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nAITest {

// Seats that write down what they are told, in one log the crew maker shares.
class tRecordingCrew : public nAI::tAICrewMaker {
public:
    class tHelm : public nAI::tAICaptainHelm {
    public:
        explicit tHelm(std::vector<std::string>& log) : fLog(log) {}
        void SetDestination(const tVector3& point) override
        {
            fLog.push_back("helm destination " + std::to_string(static_cast<int>(point.fX)) + " " +
                           std::to_string(static_cast<int>(point.fY)));
        }
        void SetTarget(int32_t entity) override { fLog.push_back("helm target " + std::to_string(entity)); }
        void ClearTarget() override { fLog.push_back("helm clear"); }
        void Stop() override { fLog.push_back("helm stop"); }
        void Park() override { fLog.push_back("helm park"); }
        void Steer(int32_t row, int32_t option) override
        {
            fLog.push_back("helm steer " + std::to_string(row) + " " + std::to_string(option));
        }

    private:
        std::vector<std::string>& fLog;
    };
    class tOffence : public nAI::tAICaptainOffence {
    public:
        explicit tOffence(std::vector<std::string>& log) : fLog(log) {}
        void SetCombatStyle(int32_t style) override { fLog.push_back("style " + std::to_string(style)); }
        void SetTarget(int32_t entity) override { fLog.push_back("offence target " + std::to_string(entity)); }
        void Draw(tView3D&) override { fLog.push_back("offence draw"); }

    private:
        std::vector<std::string>& fLog;
    };

    nAI::tAICaptainCrew MakeCrew(int32_t shipID) const override
    {
        (void)shipID;
        nAI::tAICaptainCrew crew;
        crew.fHelm = std::make_unique<tHelm>(fLog);
        crew.fOffence = std::make_unique<tOffence>(fLog);
        return crew;
    }
    // The entries since the last call, and the log emptied.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(fLog);
        return taken;
    }
    mutable std::vector<std::string> fLog;
};

struct tAIPeer {
    static constexpr int32_t kTeamA = 1;
    static constexpr int32_t kTeamB = 2;

    tAIPeer()
    {
        fPeer.fManager.SetHost();
        fPeer.fNet.fImmediate = false;
        fPeer.fTeams.GetTeam(kTeamA);
        fPeer.fTeams.GetTeam(kTeamB);
        fAI = std::make_unique<nAI::tAIManager>(fPeer.fManager, fPeer.fTeams, &fWorld, &fCrew);
    }
    ~tAIPeer() { fAI.reset(); }
    tAIPeer(const tAIPeer&) = delete;
    tAIPeer& operator=(const tAIPeer&) = delete;

    void SetRelation(int32_t a, int32_t b, int32_t code)
    {
        fPeer.fTeams.SetRelation(a, b, code);
        fPeer.fTeams.SetRelation(b, a, code);
    }
    // A body standing in for a ship of the team at the point, under a free id of this
    // machine's block (or the id given).
    nEntityTest::tProbeBody& AddShip(int32_t team, const tVector3& at, int32_t id = -1)
    {
        auto* body = new nEntityTest::tProbeBody(id >= 0 ? id : fPeer.fManager.NextFreeID(), true);
        body->SetPosition(at);
        body->SetRadius(10.0f);
        EXPECT_TRUE(fPeer.fManager.AddEntity(body));
        body->SetTeam(team, 0);
        return *body;
    }
    nAI::tAICaptain* CaptainOf(const tEntity& ship)
    {
        tEntity* entity = fPeer.fManager.GetEntity(ship.GetCaptainID());
        return entity != nullptr && entity->IsClassification(kEntityAICaptain) ? static_cast<nAI::tAICaptain*>(entity)
                                                                               : nullptr;
    }

    nNetMsgTest::tPeerWire fWire;
    nEntityTest::tPeer fPeer{1, fWire};
    nAI::tAIWorld fWorld;
    tRecordingCrew fCrew;
    std::unique_ptr<nAI::tAIManager> fAI;
};

}  // namespace nAITest
