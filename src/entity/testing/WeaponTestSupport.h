#pragma once
// Test support for fired weapons: a ship whose HandleMessage does with the fire, seeker
// and mine messages (ids 6, 7, 8, 10, 11, 22) what the ship's own handler will do after
// its gates: make the entity, launch or set it up, place it, register it, announce a
// seeker as a threat and give it to the seeker control. Every other id goes to the
// ship. Seekers and mines come from the makers a test sets. Not used by the programs.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <span>

#include "entity/ADDBlast.h"
#include "entity/DirectFire.h"
#include "entity/EntityMgr.h"
#include "entity/QRB.h"
#include "entity/QXLFire.h"
#include "entity/EntityShip.h"
#include "entity/WeaponEntity.h"
#include "entity/testing/FlightTestSupport.h"
#include "fx/FxBase.h"
#include "fx/testing/FxRecorder.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/ShipSystems.h"

namespace nWeaponTest {

inline constexpr uint8_t kMsgCreateDirect = 6;
inline constexpr uint8_t kMsgCreateQXLFire = 7;
inline constexpr uint8_t kMsgCreateQRB = 8;
inline constexpr uint8_t kMsgCreateSeeker = 10;
inline constexpr uint8_t kMsgCreateSeekerAtPoint = 11;
inline constexpr uint8_t kMsgLayMine = 22;

class tWeaponTestShip : public tEntityShip {
public:
    // A seeker of the kind (at a point for id 11), unregistered; null for none.
    using tSeekerMaker = std::function<tEntity_Weapon*(int32_t kind, bool atPoint)>;
    // Lays a mine as the ship's LayMine does.
    using tMineLayer = std::function<void(tWeaponTestShip& ship, const tNetMsg_kLayMine& message)>;
    // A shot of ids 6 and 7.
    using tShotMaker = std::function<tEntity_Weapon*()>;

    explicit tWeaponTestShip(tEntityMgr& manager) : tEntityShip(manager) {}

    void HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data) override
    {
        switch (header.mId()) {
        case kMsgCreateDirect:
        case kMsgCreateQXLFire: {
            tNetMsg_kCreateDirect message;
            if (tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused)
                Shoot(header.mId() == kMsgCreateQXLFire ? fQXLMaker : fDirectMaker, message);
            return;
        }
        case kMsgCreateQRB: {
            tNetMsg_kCreateQRB message;
            if (tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused)
                MakeQRB(message);
            return;
        }
        case kMsgCreateSeeker: {
            tNetMsg_kCreateSeeker message;
            if (tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused)
                LaunchSeeker(message);
            return;
        }
        case kMsgCreateSeekerAtPoint: {
            tNetMsg_kCreateSeekerAtPoint message;
            if (tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused)
                SeekerAtPoint(message);
            return;
        }
        case kMsgLayMine: {
            tNetMsg_kLayMine message;
            if (tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused && fMineLayer)
                fMineLayer(*this, message);
            return;
        }
        default:
            tEntityShip::HandleMessage(header, data);
            return;
        }
    }

    tShotMaker fDirectMaker = [] { return tEntity_DirectFire::Allocate(); };
    tShotMaker fQXLMaker = [] { return tEntity_QXLFire::Allocate(); };
    tSeekerMaker fSeekerMaker;
    tMineLayer fMineLayer;

protected:
    tBaseWeapon* Weapon(int32_t index) const
    {
        return GetSystems() != nullptr ? GetSystems()->GetWeapon(index) : nullptr;
    }

    // Registers a made weapon; it is deleted when the manager refuses it.
    bool Register(tEntity* entity)
    {
        if (Manager().AddEntity(entity))
            return true;
        delete entity;
        return false;
    }

    void GiveToSeekerControl(int32_t seekerID)
    {
        if (GetSystems() != nullptr && GetSystems()->HasSeekerControl())
            GetSystems()->AddControlledSeeker(seekerID);
    }

private:
    void Shoot(const tShotMaker& maker, const tNetMsg_kCreateDirect& message)
    {
        tBaseWeapon* weapon = Weapon(message.fWeaponIndex);
        if (weapon == nullptr || !maker)
            return;
        tEntity_Weapon* shot = maker();
        if (shot == nullptr)
            return;
        shot->fManager = &Manager();
        shot->Launch(message.fNewEntityID, fID, message.fTargetID, message.fWeaponKind, message.fMode, weapon,
                     message.fSpecialDamageFlags, static_cast<float>(message.fMaxDamage));
        Register(shot);
    }

    void LaunchSeeker(const tNetMsg_kCreateSeeker& message)
    {
        const int32_t kind = message.fWeaponKind;
        tBaseWeapon* weapon = Weapon(message.fWeaponIndex);
        const bool needsNoWeapon = kind == 13 || (kind >= 35 && kind <= 38);
        if ((weapon == nullptr && !needsNoWeapon) || !fSeekerMaker)
            return;
        tEntity_Weapon* seeker = fSeekerMaker(kind, false);
        if (seeker == nullptr)
            return;
        seeker->fManager = &Manager();
        seeker->Launch(message.fNewEntityID, fID, message.fTargetID, kind, message.fMode, weapon,
                       message.fSpecialDamageFlags, static_cast<float>(message.fMaxDamage));
        if (!Register(seeker))
            return;
        if (kind >= 25 && kind <= 32)
            GiveToSeekerControl(seeker->fID);
        seeker->AnnounceAsThreat();
    }

    void SeekerAtPoint(const tNetMsg_kCreateSeekerAtPoint& message)
    {
        const int32_t kind = message.fWeaponKind;
        if (kind == kADDBlastKind) {
            MakeADDBlast(message);
            return;
        }
        if (!fSeekerMaker)
            return;
        tEntity_Weapon* seeker = fSeekerMaker(kind, true);
        if (seeker == nullptr)
            return;
        seeker->fManager = &Manager();
        seeker->Launch(message.fNewEntityID, fID, message.fTargetID, kind, message.fMode, nullptr,
                       message.fSpecialDamageFlags, static_cast<float>(message.fMaxDamage));
        seeker->SetPosition(message.fPoint);
        if (!Register(seeker))
            return;
        if (kind >= 25 && kind <= 34)
            GiveToSeekerControl(seeker->fID);
        seeker->AnnounceAsThreat();
    }

    void MakeQRB(const tNetMsg_kCreateQRB& message)
    {
        tBaseWeapon* weapon = Weapon(message.fWeaponIndex);
        if (weapon == nullptr)
            return;
        tEntity_QRB* sphere = tEntity_QRB::Allocate();
        if (sphere == nullptr)
            return;
        sphere->fManager = &Manager();
        const float size = message.fSize;
        sphere->SetupQRB(message.fNewEntityID, fID, message.fTargetID, message.fMode, weapon,
                         message.fSpecialDamageFlags, static_cast<float>(message.fValue));
        if (tFx_Base* effect = sphere->GetEffect())
            effect->SetSize(size);
        Register(sphere);
    }

    void MakeADDBlast(const tNetMsg_kCreateSeekerAtPoint& message)
    {
        tEntity_ADDBlast* blast = tEntity_ADDBlast::Allocate(Manager());
        if (blast == nullptr)
            return;
        blast->fID = Manager().NextFreeID();
        blast->SetPosition(message.fPoint);
        blast->SetBlastTarget(message.fTargetID);
        blast->SetBlastShooter(fID);
        blast->SetBlastDamage(message.fMaxDamage);
        Register(blast);
    }

    static constexpr int32_t kADDBlastKind = 43;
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
        tEntityServices& services = fManager.Services();
        services.fEntityRandom = &fScripted;
        services.fLocalUnitFloat = [this] {
            if (fLocalDraws.empty())
                return 0.5f;
            const float value = fLocalDraws.front();
            fLocalDraws.pop_front();
            return value;
        };
    }

    // The entities go while the effects and sequences they use still exist.
    ~tWeaponWorld() { fManager.RemoveAllEntities(); }

    // A registered weapon ship of id on a flight set (Systems answers it).
    tWeaponTestShip* AddWeaponShip(int32_t id, const tVector3& at = {0, 0, 0})
    {
        tWeaponTestShip* ship = AddShipOf(new tWeaponTestShip(fManager), id, at);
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
