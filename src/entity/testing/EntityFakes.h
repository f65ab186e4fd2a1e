#pragma once
// Test support: fakes of the services the entity core calls, and a plain entity whose
// ship bit, velocities and hooks tests set. Not used by the programs.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "entity/Entity.h"
#include "entity/EntityMgr.h"
#include "entity/EntityServices.h"
#include "network/msg/NetFrame.h"

namespace nEntityTest {

class tFakeAI : public tEntityAI {
public:
    void AddEntity(tEntity& entity) override
    {
        fCalls.push_back("add " + std::to_string(entity.fID));
        entity.SetAIControlled(true);
    }
    void RemoveEntity(tEntity& entity) override
    {
        fCalls.push_back("remove " + std::to_string(entity.fID));
        entity.TakeCaptainID();
    }
    void ResumeEntity(tEntity& entity) override
    {
        fCalls.push_back("resume " + std::to_string(entity.fID));
        entity.SetAIControlled(true);
    }
    void SuspendEntity(tEntity& entity) override
    {
        fCalls.push_back("suspend " + std::to_string(entity.fID));
        entity.SetAIControlled(false);
    }
    void MoveEntityToTeam(tEntity& entity, int32_t team) override
    {
        fCalls.push_back("move " + std::to_string(entity.fID) + " " + std::to_string(team));
    }
    std::vector<std::string> fCalls;
};

class tFakeTeams : public tEntityTeams {
public:
    bool Exists(int32_t team) const override { return team >= 0 && team < kTeamCount; }
    void AddMember(int32_t team, int32_t id, int32_t flag) override
    {
        (void)flag;
        fMembers[team].insert(id);
    }
    void DropMember(int32_t team, int32_t id) override { fMembers[team].erase(id); }
    int32_t Relation(int32_t from, int32_t to) const override
    {
        const auto found = fRelations.find({from, to});
        return found != fRelations.end() ? found->second : 0;
    }
    std::map<int32_t, std::set<int32_t>> fMembers;
    std::map<std::pair<int32_t, int32_t>, int32_t> fRelations;
};

struct tNotifyCall {
    int32_t fTeam, fId;
    uint32_t fEvent;
    int32_t fD1, fD2, fD3, fD4;
};

class tFakeScripts : public tEntityScripts {
public:
    void Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4,
                int32_t word, float f1, float f2, float f3, float f4, float f5) override
    {
        EXPECT_EQ(word, 0);
        EXPECT_EQ(f1 + f2 + f3 + f4 + f5, 0.0f);
        fCalls.push_back({team, id, event, d1, d2, d3, d4});
    }
    int32_t CrippledShipValue(const tEntity& ship) override { return ship.fID * 10; }
    std::vector<tNotifyCall> fCalls;
};

// Queues framed messages; Flush hands them, split again from one transport message,
// to every peer's manager in order of queueing (the sender included).
class tFakeNetQueue : public tEntityNetQueue {
public:
    using tEntityNetQueue::QueueMsg;
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        tNetMsg_Header header;
        header.fTimeStamp = fNow + (delay == -1.0 ? 0.0 : delay);
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = target;
        std::array<uint8_t, kNetMaxFrameWithLength> frame{};
        const int32_t written = NetWriteFrame(header, body, table, frame);
        ASSERT_GT(written, 0);
        fWire.insert(fWire.end(), frame.begin(), frame.begin() + written);
        if (fImmediate)
            Flush();
    }
    // Runs every queued frame on each peer: a targeted frame on its entity, others on
    // the untargeted handler.
    void Flush()
    {
        const std::vector<uint8_t> wire = std::move(fWire);
        fWire.clear();
        for (tEntityMgr* peer : fPeers) {
            tNetFrameSplitter splitter(wire);
            tNetFrame frame;
            while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
                if (frame.fHeader.fTarget >= 0)
                    peer->DeliverMessage(frame);
                else if (fUntargeted)
                    fUntargeted(*peer, frame);
            }
        }
    }
    double fNow = 0.0;
    bool fImmediate = true;
    std::vector<tEntityMgr*> fPeers;
    std::function<void(tEntityMgr&, const tNetFrame&)> fUntargeted;
    std::vector<uint8_t> fWire;
};

class tFakePlayerRecord : public tEntityPlayerRecord {
public:
    int32_t GetTeam() const override { return fTeam; }
    int32_t GetMode() const override { return fMode; }
    int32_t ShipIndex(int32_t id) const override
    {
        const auto found = fShips.find(id);
        return found != fShips.end() ? found->second : -1;
    }
    void ShipGone(int32_t index) override { fGone.push_back(index); }
    void RecordDamage(int32_t percent, int32_t index) override { fDamage.push_back({percent, index}); }
    void NoteCrippledEnemy(int32_t kind, int32_t value) override { fCrippled.push_back({kind, value}); }

    int32_t fTeam = 0;
    int32_t fMode = 0;
    std::map<int32_t, int32_t> fShips;
    std::vector<int32_t> fGone;
    std::vector<std::pair<int32_t, int32_t>> fDamage;
    std::vector<std::pair<int32_t, int32_t>> fCrippled;
};

class tFakeMissionCtrl : public tEntityMissionCtrl {
public:
    void ShipLeaves(tEntity& ship) override { fLeft.push_back(ship.fID); }
    std::vector<int32_t> fLeft;
};

// A plain entity for tests: kind code 16 unless set, an optional ship bit, velocities
// and health, and a hook run by Update.
class tProbeEntity : public tEntity {
public:
    explicit tProbeEntity(int32_t id = -1, bool ship = false)
    {
        fID = id;
        if (ship)
            AddClassification(kEntityPhysical | kEntityShip);
    }
    int32_t GetClassType() const override { return fClassType; }
    void Update(float dt) override
    {
        ++fUpdates;
        if (fOnUpdate)
            fOnUpdate(*this, dt);
    }
    void PostUpdate() override
    {
        ++fPostUpdates;
        tEntity::PostUpdate();
    }
    bool GetSweepVelocities(tVector3& previous, tVector3& current) const override
    {
        previous = fPreviousVelocity;
        current = fVelocity;
        return fHasVelocity;
    }
    void SetVelocity(const tVector3& velocity) override { fVelocity = velocity; }
    float GetHealthFraction() const override { return fHealth; }
    int32_t GetHullType() const override { return fHull; }
    uint16_t GetHeading() const override { return fHeading; }

    int32_t fClassType = 16;
    int32_t fUpdates = 0;
    int32_t fPostUpdates = 0;
    bool fHasVelocity = false;
    tVector3 fPreviousVelocity{0, 0, 0};
    tVector3 fVelocity{0, 0, 0};
    float fHealth = 1.0f;
    int32_t fHull = -1;
    uint16_t fHeading = 0;
    std::function<void(tProbeEntity&, float)> fOnUpdate;
};

// A manager with every fake bound.
struct tWorld {
    tWorld()
    {
        tEntityServices& services = fManager.Services();
        services.fAI = &fAI;
        services.fTeams = &fTeams;
        services.fScripts = &fScripts;
        services.fNet = &fNet;
        services.fPlayer = &fPlayer;
        services.fMissionCtrl = &fMissionCtrl;
        services.fTrace = [this](const char* line) { fTrace.emplace_back(line); };
        fNet.fPeers.push_back(&fManager);
    }
    tFakeAI fAI;
    tFakeTeams fTeams;
    tFakeScripts fScripts;
    tFakeNetQueue fNet;
    tFakePlayerRecord fPlayer;
    tFakeMissionCtrl fMissionCtrl;
    std::vector<std::string> fTrace;
    tEntityMgr fManager;
};

}  // namespace nEntityTest
