// The ship's command messages: what the ship does with each message id when the
// network clock reaches its stamp, on every machine alike.
#include "entity/core/EntityMgr.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/DirectFire.h"
#include "entity/fired/DriftingSeeker.h"
#include "entity/fired/QRB.h"
#include "entity/fired/QXLFire.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/VortaneSeeker.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipEnd.h"
#include "fx/present/FxBase.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "sound/SndMgr.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kPropertyTargetableBit = 0x2;
constexpr uint32_t kPropertyMayTargetBit = 0x10;
constexpr uint32_t kGameEventMissionMessage = 0x10019;
// In microseconds, so 0.1 s: it is added to RealMicros to give the time before which a fire cue
// stays silent.
constexpr double kVoiceCueGapMicros = 100000.0;
// The quotient is truncated afterwards, so a level of 10 becomes 4 and a level of 9 (3.6) becomes
// 3.
constexpr double kBreakDownLevelDivisor = 2.5;

// Fills the message from its payload and returns false when the stream refuses it. Handlers test
// the result before they use a field, so a refused payload changes nothing through that message.
template <class T>
bool Read(T& message, std::span<const uint8_t> data)
{
    return tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused;
}

}  // namespace

// A ship without systems never counts as disabled. A true result therefore also proves that
// fSystems is set, which the speed order in HandleMessage relies on.
bool tEntityShip::IsDisabledForOrders() const
{
    return fSystems != nullptr && fSystems->IsDisabled();
}

void tEntityShip::PlayShipCue(int32_t cue)
{
    Manager().Sound().mPlay(cue, fID);
}

// Gate for the ids that messages name for new entities: the id must lie in 0 to kLastId, be free,
// and have the same owner as this ship's own id. The range is tested first, so an id outside it is
// not looked up.
bool tEntityShip::MayMakeEntity(int32_t id) const
{
    const tEntityMgr& manager = Manager();
    if (id < 0 || id > nEntityIds::kLastId || manager.GetEntity(id) != nullptr)
        return false;
    return manager.OwnerOfId(id) == manager.OwnerOfId(fID);
}

// Null both for a ship without systems and for an index the systems have no weapon for; the launch
// methods treat the two cases alike.
tBaseWeapon* tEntityShip::WeaponAt(int32_t index) const
{
    return fSystems != nullptr ? fSystems->GetWeapon(index) : nullptr;
}

// Takes over the entity: the manager has it on success, and it is deleted here on refusal. After
// false the caller must not touch its pointer again.
bool tEntityShip::RegisterMade(tEntity* entity)
{
    if (Manager().AddEntity(entity))
        return true;
    delete entity;
    return false;
}

// Decodes one command and runs it on this ship. Each case reads its own message type and returns;
// the cases differ in whether a disabled ship still obeys. What no case knows goes to the system
// managers and then to the base class.
void tEntityShip::HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data)
{
    // The position correction, the most frequent message, asks for neither the helm nor
    // the orders' state.
    if (static_cast<int8_t>(header.mId()) == tNetMsgId::kCorrectPos) {
        RunPositionCorrection(header, data);
        return;
    }
    tEntityMgr& manager = Manager();
    tEntityControlShip* helm = GetHelm();
    const bool disabled = IsDisabledForOrders();
    switch (static_cast<int8_t>(header.mId())) {
    case tNetMsgId::kAdjustSpeedAbs:
    case tNetMsgId::kAdjustSpeedRel: {
        tNetMsg_kAdjustSpeed message;
        if (!Read(message, data) || !std::isfinite(message.fSpeed))
            return;
        // A disabled ship drops the speed order only when it has a helm officer. fSystems needs no
        // null test here because disabled is true only with systems.
        if (disabled && fSystems->GetHelmOfficer() != nullptr)
            return;
        // The absolute order sets a speed, a cut order being held to at most the present setting.
        // The relative one uses only the sign of fSpeed: above zero is one step up, zero or below
        // is one step down, whatever the size.
        if (header.mId() == tNetMsgId::kAdjustSpeedAbs)
            SetSpeed(message.IsCut() ? CutSpeedOrder(message.CutSpeed()) : message.fSpeed);
        else if (message.fSpeed > 0.0f)
            SpeedUp();
        else
            SlowDown();
        return;
    }
    case tNetMsgId::kBreakDown: {
        tNetMsg_kBreakDown message;
        if (!Read(message, data))
            return;
        // The systems get the message whatever its flag; the turn, the cue and the further losses
        // below are for flag 1 alone.
        if (fSystems != nullptr)
            fSystems->HandleBreakDown(message);
        if (message.fFlag != 1)
            return;
        PlayShipCue(127);
        if (helm != nullptr)
            helm->OrderTurn(message.fHeading, 0);
        // Tested only after the turn, so a ship without systems still swings to the heading in the
        // message.
        if (fSystems == nullptr)
            return;
        for (tBreakDownTarget* target :
             {fSystems->GetBreakDownTarget1(), fSystems->GetBreakDownTarget2(), fSystems->GetBreakDownTarget3()})
            if (target != nullptr)
                target->SetLevel(static_cast<int32_t>(target->GetLevel() / kBreakDownLevelDivisor));
        fSystems->TakeVolley(0, 2, 0, 1, -1);
        return;
    }
    // 4, the position correction: above.
    case tNetMsgId::kCaptureShip: {
        tNetMsg_kCaptureShip message;
        tBridgeGroupSystem* bridge = fSystems != nullptr ? fSystems->GetBridgeGroup() : nullptr;
        if (bridge == nullptr || !Read(message, data))
            return;
        PlayVoiceCue(38);
        bridge->Capture(message.fValue);
        // Both calls follow Capture, so the ship is announced again as a threat in the state the
        // capture has left it in.
        WithdrawAsThreat();
        AnnounceAsThreat();
        return;
    }
    case tNetMsgId::kCreateDirect:
    case tNetMsgId::kCreateQXLFire:
        // Both ids carry the same payload; the id only selects the class of shot that
        // RunDirectFire allocates.
        if (!disabled)
            RunDirectFire(header.mId() == tNetMsgId::kCreateQXLFire, data);
        return;
    case tNetMsgId::kCreateQRB:
        if (!disabled)
            RunQRB(data);
        return;
    case tNetMsgId::kCreateSeeker:
        if (!disabled)
            RunSeekerLaunch(data);
        return;
    case tNetMsgId::kCreateSeekerAtPoint:
        // Not gated by the disabled state, unlike the launches above: the seeker starts at a given
        // point and uses none of the ship's weapons.
        RunSeekerAtPoint(data);
        return;
    // Handed straight to the base class, without the offer to the system managers that the default
    // case makes.
    case tNetMsgId::kDamage:
        tPhysicalEntity::HandleMessage(header, data);
        return;
    case tNetMsgId::kEnableShipModeChange: {
        tNetMsg_kEnableShipModeChange message;
        if (!Read(message, data))
            return;
        if (fSystems != nullptr)
            fSystems->HandleShipModeChange(message);
        // Tested apart from fSystems, so the cue also sounds for a ship that has no systems.
        if (message.fMode == 1 && message.fValue == 0)
            PlayShipCue(124);
        return;
    }
    case tNetMsgId::kKillEntity: {
        // The driver's own kill ends its ship here as on every other machine.
        tNetMsg_kKillEntity message;
        if (Read(message, data))
            EndShip(*this, message.fFlag != 0);
        return;
    }
    case tNetMsgId::kHoldPosition: {
        // The helm keeps to an entity only by its follow order, which circles the entity
        // at 2.5 radii + 5: holding position by one and orbiting it are both that order.
        tNetMsg_kHoldPosition message;
        if (!disabled && helm != nullptr && Read(message, data))
            helm->OrderFollow(message.fEntityID);
        return;
    }
    case tNetMsgId::kLayMine: {
        tNetMsg_kLayMine message;
        // The position and the id are checked before LayMine runs, so a non-finite point or an id
        // that is taken or foreign lays nothing. A disabled ship still lays its mine.
        if (Read(message, data) && message.fPosition.mIsFinite() && MayMakeEntity(message.fMineID))
            LayMine(message.fPosition, message.fMineID, message.fMineType, message.fBeamFlag);
        return;
    }
    case tNetMsgId::kMoveInDirection: {
        // The flag byte is the turn's way: 0 the short way, 255 (-1) one way, 1 the other.
        tNetMsg_kMoveInDirection message;
        if (!disabled && helm != nullptr && Read(message, data))
            helm->OrderTurn(message.fDirection, static_cast<int8_t>(message.fFlag));
        return;
    }
    case tNetMsgId::kMoveTo: {
        tNetMsg_kMoveTo message;
        if (!disabled && helm != nullptr && Read(message, data) && message.fPosition.mIsFinite())
            helm->OrderMoveTo(message.fPosition.fX, message.fPosition.fY, message.fPosition.fZ);
        return;
    }
    case tNetMsgId::kOrbit: {
        tNetMsg_kOrbit message;
        if (disabled || helm == nullptr || !Read(message, data))
            return;
        helm->OrderFollow(message.fEntityID);
        PlayVoiceCue(31);
        return;
    }
    case tNetMsgId::kRotateTractor: {
        tNetMsg_kRotateTractor message;
        if (fSystems != nullptr && Read(message, data))
            fSystems->SetTractorRotation(message.fDirection);
        return;
    }
    case tNetMsgId::kSelectTarget: {
        tNetMsg_kSelectTarget message;
        if (!disabled && Read(message, data))
            SetTarget(message.fTarget);
        return;
    }
    // Stop has no payload to read and runs on a disabled ship too.
    case tNetMsgId::kStop:
        SetSpeed(0.0f);
        return;
    case tNetMsgId::kTransportBomb: {
        tNetMsg_kTransportBomb message;
        // The mine's id is checked up front, so a refused id stops the whole transport before it
        // begins.
        if (disabled || !Read(message, data) || !message.fPosition.mIsFinite() || !MayMakeEntity(message.fMineID))
            return;
        TransportBomb(message.fMineType, message.fMineID, message.fPosition, message.fValue);
        return;
    }
    case tNetMsgId::kTransportMen: {
        tNetMsg_kTransportMen message;
        if (disabled || !Read(message, data))
            return;
        TransportMen(message.fMode, message.fTargetShipID, message.fIndex, message.fSecondShipID, message.fFlag);
        // Looked up after the transport has run; when no entity has that id, the script notice is
        // dropped.
        if (tEntity* second = manager.GetEntity(message.fSecondShipID))
            second->NotifyScript(0x10000, message.fIndex, message.fTargetShipID, message.fSecondShipID, 0);
        return;
    }
    case tNetMsgId::kUpdateInternals: {
        tNetMsg_kUpdateInternals message;
        // The team is told of the damage only after an update was read and applied, so the report
        // follows the new internals.
        if (fSystems != nullptr && Read(message, data)) {
            fSystems->ApplyInternalsUpdate(message);
            TellTeamDamage();
        }
        return;
    }
    case tNetMsgId::kDeepScan: {
        tNetMsg_kDeepScan message;
        if (!Read(message, data))
            return;
        DeepScan(message.fValue);
        if (fSystems != nullptr)
            fSystems->HandleDeepScan(message);
        return;
    }
    case tNetMsgId::kWarpOut:
        // fWarpOutStarted latches: a repeated message neither plays the cue again nor restarts
        // anything. From here Update counts fWarpOutDelay down and takes the ship out of the
        // battle. A ship with id 0 never starts.
        if (fID != 0 && fWarpOutStarted == 0) {
            PlayShipCue(133);
            fWarpOutStarted = 1;
        }
        return;
    case tNetMsgId::kShipTargetable:
    case tNetMsgId::kShipCanTarget: {
        tNetMsg_kShipTargetable message;
        if (!Read(message, data))
            return;
        // Both ids share one payload, and the id picks the bit: 0x2 for being targetable, 0x10 for
        // being able to target. fOn then sets or clears that bit.
        const uint32_t bit =
            header.mId() == tNetMsgId::kShipTargetable ? kPropertyTargetableBit : kPropertyMayTargetBit;
        if (message.fOn != 0)
            AddProperty(bit);
        else
            RemoveProperty(bit);
        return;
    }
    case tNetMsgId::kMissionMessage:
        manager.Services().fPresentation->QueueGameEvent(kGameEventMissionMessage);
        return;
    case tNetMsgId::kSendVoice: {
        tNetMsg_kSendVoice message;
        // The ship named in the payload must be the one handling the message, otherwise the voice
        // is dropped.
        if (!Read(message, data) || message.fShipID != fID)
            return;
        if (message.fPrivate == 0) {
            PlayVoiceCue(message.fCue);
            return;
        }
        // A private voice goes to the ready check only where this ship is the player's own. The
        // test for a negative id keeps a ship without a valid id from matching a player id that is
        // negative as well.
        if (fID >= 0 && manager.GetPlayerShipID() == fID)
            manager.Services().fPresentation->ReadyCheckPost(message.fCue);
        return;
    }
    case tNetMsgId::kUpdateCloakStatus: {
        tNetMsg_kUpdateCloakStatus message;
        tCloakSystem* cloak = GetCloakSystem();
        // The machine that controls the ship ignores this message and keeps its own cloak state;
        // the others take over the state sent.
        if (manager.IsControlledLocally(fID) || cloak == nullptr || !Read(message, data))
            return;
        cloak->SetCloakState(message.fState);
        return;
    }
    default:
        // The order matters: the stores manager is asked only when the system manager declines,
        // and the base class only when both do.
        if (fSystems != nullptr &&
            (fSystems->OfferToSystemManager(header, data) || fSystems->OfferToStoresManager(header, data)))
            return;
        tPhysicalEntity::HandleMessage(header, data);
        return;
    }
}

// Makes the shot in fixed steps: check weapon and id, allocate, launch, register, then place the
// effects. An early return before allocation leaves nothing to free.
void tEntityShip::RunDirectFire(bool qxl, std::span<const uint8_t> data)
{
    tNetMsg_kCreateDirect message;
    if (!Read(message, data))
        return;
    tBaseWeapon* weapon = WeaponAt(message.fWeaponIndex);
    if (weapon == nullptr || !MayMakeEntity(message.fNewEntityID))
        return;
    Manager().ShowToTamperCheck(static_cast<uint32_t>(message.fNewEntityID));
    tEntity_Weapon* shot = qxl ? static_cast<tEntity_Weapon*>(tEntity_QXLFire::Allocate())
                               : static_cast<tEntity_Weapon*>(tEntity_DirectFire::Allocate());
    if (shot == nullptr)
        return;
    // Allocate is given no manager, so it is set by hand, and before Launch, which is the first
    // call that may need it.
    shot->fManager = &Manager();
    shot->Launch(message.fNewEntityID, fID, message.fTargetID, message.fWeaponKind, message.fMode, weapon,
                 message.fSpecialDamageFlags, static_cast<float>(message.fMaxDamage));
    if (!RegisterMade(shot))
        return;
    // Only for a registered shot: after a refusal RegisterMade has already deleted it.
    shot->PlaceEffectsAtLaunch();
    if (qxl)
        return;
    PlayDirectFireCue(message.fWeaponKind);
}

// Kinds 14 and 15 sound on every shot. Kinds 6 to 10 are limited per slot, so one kind firing fast
// does not silence another. Other kinds have no cue here.
void tEntityShip::PlayDirectFireCue(int32_t kind)
{
    struct tSlotCue {
        int32_t fSlot;
        int32_t fCue;
    };
    // Indexed by kind - 6: kind 6 takes slot 1 and cue 5, kind 10 takes slot 0 and cue 13. Rows
    // must stay in the order of the kinds.
    static constexpr tSlotCue kByKind[] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {0, 13}};
    if (kind == 14 || kind == 15) {
        PlayVoiceCue(29);
        return;
    }
    if (kind < 6 || kind > 10)
        return;
    const tSlotCue& entry = kByKind[kind - 6];
    const double now = Manager().RealMicros();
    double& slot = fVoiceCueTimes[entry.fSlot];
    // The slot holds the time until which its cue is silent. A cue at 1000000 sets it to 1100000:
    // a shot at 1050000 is silent, one at 1150000 sounds. Silent shots do not move the slot, so
    // steady fire still sounds at intervals.
    if (now <= slot)
        return;
    PlayVoiceCue(entry.fCue);
    slot = now + kVoiceCueGapMicros;
}

// Follows the same steps as RunDirectFire, but the size must be finite because it becomes the
// effect's radius.
void tEntityShip::RunQRB(std::span<const uint8_t> data)
{
    tNetMsg_kCreateQRB message;
    if (!Read(message, data) || !std::isfinite(message.fSize))
        return;
    tBaseWeapon* weapon = WeaponAt(message.fWeaponIndex);
    if (weapon == nullptr || !MayMakeEntity(message.fNewEntityID))
        return;
    tEntity_QRB* sphere = tEntity_QRB::Allocate();
    if (sphere == nullptr)
        return;
    sphere->fManager = &Manager();
    sphere->SetupQRB(message.fNewEntityID, fID, message.fTargetID, message.fMode, weapon, message.fSpecialDamageFlags,
                     static_cast<float>(message.fValue));
    // The effect is fetched after SetupQRB and may be absent; the sphere is registered either way.
    if (tFx_Base* effect = sphere->GetEffect())
        effect->SetRadius(message.fSize);
    // The ship notes the id only when the manager took the sphere, so it keeps no id of a deleted
    // one.
    if (RegisterMade(sphere))
        NoteQRBSphere(message.fNewEntityID);
}

namespace {

// Kind 28 is left out, so RunSeekerLaunch makes it a plain seeker with the cue of kinds 0 to 5.
bool IsDrifting(int32_t kind)
{
    return (kind >= 25 && kind <= 27) || (kind >= 29 && kind <= 35);
}
bool IsVortane(int32_t kind)
{
    return kind == 16 || kind == 17;
}

}  // namespace

// The kind decides the seeker's class, its cue and whether a weapon is needed. Cues for kinds 16
// to 22 play before allocation; the rest play at the end, once the seeker is registered.
void tEntityShip::RunSeekerLaunch(std::span<const uint8_t> data)
{
    tNetMsg_kCreateSeeker message;
    if (!Read(message, data))
        return;
    const int32_t kind = message.fWeaponKind;
    tBaseWeapon* weapon = WeaponAt(message.fWeaponIndex);
    // Kind 13 and kinds 35 to 38 may come without a weapon, and Launch then receives null. All
    // other kinds are refused when the index gives no weapon.
    const bool needsNoWeapon = kind == 13 || (kind >= 35 && kind <= 38);
    if ((weapon == nullptr && !needsNoWeapon) || !MayMakeEntity(message.fNewEntityID))
        return;
    Manager().ShowToTamperCheck(static_cast<uint32_t>(message.fNewEntityID));
    tEntity_Weapon* seeker = nullptr;
    if (IsDrifting(kind)) {
        seeker = AllocateDriftingSeeker();
    } else if (IsVortane(kind)) {
        PlayShipCue(30);
        seeker = AllocateVortaneSeeker();
    } else {
        if (kind >= 18 && kind <= 22) {
            PlayShipCue(9);
            // Runs 0, 1, 2, 0 and moves on even if the allocation below fails.
            fLaunchCounter = static_cast<uint8_t>((fLaunchCounter + 1) % 3);
        }
        seeker = AllocateSeeker();
    }
    if (seeker == nullptr)
        return;
    seeker->fManager = &Manager();
    seeker->Launch(message.fNewEntityID, fID, message.fTargetID, kind, message.fMode, weapon,
                   message.fSpecialDamageFlags, static_cast<float>(message.fMaxDamage));
    if (!RegisterMade(seeker))
        return;
    seeker->PlaceEffectsAtLaunch();
    // Must follow registration, since a refused seeker is deleted and its id would be left in the
    // control list.
    if (kind >= 25 && kind <= 32 && fSystems != nullptr && fSystems->HasSeekerControl())
        fSystems->AddControlledSeeker(seeker->fID);
    seeker->AnnounceAsThreat();
    // Kinds matched by none of these ranges, such as 16 to 24 or 35 and up, get no cue at this
    // point.
    if ((kind >= 25 && kind <= 27) || (kind >= 29 && kind <= 34))
        PlayShipCue(12);
    else if (kind >= 11 && kind <= 13)
        PlayShipCue(10);
    else if ((kind >= 0 && kind <= 5) || kind == 28)
        PlayShipCue(11);
}

// Starts a seeker at a point in space instead of from a weapon, so Launch is given a null weapon.
// Kind 43 is no seeker but a blast and takes its own path.
void tEntityShip::RunSeekerAtPoint(std::span<const uint8_t> data)
{
    tNetMsg_kCreateSeekerAtPoint message;
    if (!Read(message, data) || !message.fPoint.mIsFinite())
        return;
    const int32_t kind = message.fWeaponKind;
    tEntityMgr& manager = Manager();
    if (kind == 43) {
        tEntity_ADDBlast* blast = tEntity_ADDBlast::Allocate(manager);
        if (blast == nullptr)
            return;
        PlayShipCue(38);
        // The blast gets an id drawn on this machine, not the one in the message, which is why
        // MayMakeEntity is not asked on this path.
        blast->fID = manager.NextFreeDrawnID();
        blast->SetPosition(message.fPoint);
        blast->SetBlastTarget(message.fTargetID);
        blast->SetBlastShooter(fID);
        blast->SetBlastDamage(message.fMaxDamage);
        // The result can be ignored because the blast is not used again: it is either registered
        // or already deleted.
        RegisterMade(blast);
        return;
    }
    if (!MayMakeEntity(message.fNewEntityID))
        return;
    tEntity_Weapon* seeker = nullptr;
    // The range here is unbroken, so kind 28 is a drifting seeker on this path.
    if (kind >= 25 && kind <= 35) {
        PlayShipCue(12);
        seeker = AllocateDriftingSeeker();
    } else if (IsVortane(kind)) {
        PlayShipCue(30);
        seeker = AllocateVortaneSeeker();
    } else {
        seeker = AllocateSeeker();
    }
    if (seeker == nullptr)
        return;
    seeker->fManager = &manager;
    seeker->Launch(message.fNewEntityID, fID, message.fTargetID, kind, message.fMode, nullptr,
                   message.fSpecialDamageFlags, static_cast<float>(message.fMaxDamage));
    // Set after Launch, so the message's point stands whatever position Launch gave, and before
    // registration, so the manager receives the seeker in its place.
    seeker->SetPosition(message.fPoint);
    if (!RegisterMade(seeker))
        return;
    seeker->PlaceEffectsAtLaunch();
    if (kind >= 25 && kind <= 34 && fSystems != nullptr && fSystems->HasSeekerControl())
        fSystems->AddControlledSeeker(seeker->fID);
    seeker->AnnounceAsThreat();
}
