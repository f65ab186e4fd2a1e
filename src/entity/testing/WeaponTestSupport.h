#pragma once
// Test support for fired weapons: a flight world of ships on flight sets with recorded
// effects, the entity sequence scripted and the local draws lined up. Not used by the
// programs.
#include "entity/core/EntityMgr.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/DirectFire.h"
#include "entity/fired/Mine.h"
#include "entity/fired/QRB.h"
#include "entity/fired/QXLFire.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/FlightTestSupport.h"
#include "fx/present/FxBase.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/ShipSystems.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <span>

namespace nWeaponTest {

// A ship whose mine laying makes the mine of the message (id, parent, type, place) and
// nothing else: no beam, no sounds.
class tMineLayingShip : public tEntityShip {
public:
    explicit tMineLayingShip(tEntityMgr& manager) : tEntityShip(manager) {}
    void LayMine(const tVector3& position, int32_t mineID, int32_t type, int32_t beamFlag) override
    {
        (void)beamFlag;
        tEntity_Mine* mine = AllocateMine(Manager());
        if (mine == nullptr)
            return;
        mine->fID = mineID;
        mine->SetParentID(fID);
        mine->SetType(type);
        mine->Setup();
        mine->SetPosition(position);
        if (!Manager().AddEntity(mine))
            delete mine;
    }
};

// The entity sequence with the values a test lines up ahead of its own.
class tScriptedSequence : public tCRandomSequence {
public:
    explicit tScriptedSequence(tCrtState* state) : tCRandomSequence(eMode::kCrt, 1, 0, state) {}
    uint32_t mGenerate() override
    {
        if (fNext.empty())
            return tCRandomSequence::mGenerate();
        const uint32_t value = fNext.front();
        fNext.pop_front();
        return value;
    }
    std::deque<uint32_t> fNext;
};

// A flight world of weapon ships on flight sets, effects recorded with fixed sizes,
// the entity sequence scripted and the local draws lined up (0.5 when none is).
struct tWeaponWorld : nShipTest::tFlightWorld {
    tWeaponWorld()
    {
        fSlots.fEntityRandom = &fScripted;
        fSlots.fLocalUnitFloat = [this] {
            if (fLocalDraws.empty())
                return 0.5f;
            const float value = fLocalDraws.front();
            fLocalDraws.pop_front();
            return value;
        };
    }

    // The entities go while the effects and sequences they use still exist.
    ~tWeaponWorld() { fManager.RemoveAllEntities(); }

    // A registered ship of id on a flight set (Systems answers it).
    tEntityShip* AddWeaponShip(int32_t id, const tVector3& at = {0, 0, 0})
    {
        tEntityShip* ship = AddShipOf(new tEntityShip(fManager), id, at);
        fSets[id] = fMaker.fLast;
        return ship;
    }
    nShipTest::tFlightShipSystems& Systems(int32_t id) { return *fSets.at(id); }

    // Steps of dt until the game time reaches until (or count steps).
    void StepFor(float dt, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Step(dt);
    }

    nShipTest::tFlightMaker fMaker;
    nFxTest::tFxRecorder fFx;
    tScriptedSequence fScripted{&fRandomState};
    std::deque<float> fLocalDraws;
    std::map<int32_t, nShipTest::tFlightShipSystems*> fSets;
};

}  // namespace nWeaponTest
