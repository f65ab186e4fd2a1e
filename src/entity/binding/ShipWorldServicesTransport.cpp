// The ship systems' services of the tractor beams and the transporters.
#include "entity/binding/EntityServices.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "sound/SndMgr.h"

int32_t tShipWorldServices::GetShipLinkCount() const
{
    return fShip.Tractored().Count();
}

// Valid indices run from 0 to GetShipLinkCount() - 1. With two links, 0 and 1 give an ID, while -1
// and 2 give -1.
int32_t tShipWorldServices::GetShipLink(int32_t index) const
{
    return index >= 0 && index < fShip.Tractored().Count() ? fShip.Tractored()[index] : -1;
}

// Keep the returned handle: StopShipHoldSound needs it, together with this same ship's ID, to end
// the sound.
uint32_t tShipWorldServices::StartShipHoldSound()
{
    return Manager().Sound().mStartTractorSound(fShip.fID);
}

void tShipWorldServices::StopShipHoldSound(uint32_t handle)
{
    Manager().Sound().mStopTractorSound(handle, fShip.fID);
}

// The handle is what IsSoundPlaying and StopSound take later.
uint32_t tShipWorldServices::PlayShipSoundHandle(int32_t soundId)
{
    return Manager().Sound().mPlay(soundId, fShip.fID);
}

bool tShipWorldServices::IsSoundPlaying(uint32_t handle) const
{
    return Manager().Sound().mIsPlaying(handle);
}

void tShipWorldServices::StopSound(uint32_t handle)
{
    Manager().Sound().mStop(handle);
}

uint16_t tShipWorldServices::GetRelativeBearing(int32_t from, int32_t to) const
{
    return Manager().RelativeBearingByID(from, to);
}

// Passes the ship itself, not its ID as GetRelativeBearing does, and measures from this ship only.
uint16_t tShipWorldServices::GetShipBearingToPoint(const tVector3& point) const
{
    return Manager().RelativeBearingToPoint(&fShip, point.fX, point.fY, point.fZ);
}

// Reads the session through its pointer, so one must be bound in the manager's services; the next
// two methods need it as well.
bool tShipWorldServices::IsNetworkGame() const
{
    return Manager().Services().fSession->NetworkGame();
}

bool tShipWorldServices::IsPassThePurrletsRunning() const
{
    return Manager().Services().fSession->PassThePurrlets();
}

int32_t tShipWorldServices::GetDebugTransportCaptain() const
{
    return Manager().Services().fSession->TransportCaptain();
}

// The ship's own notify mask decides whether the event goes out (tEntity::NotifyScript), so
// callers need not ask first.
void tShipWorldServices::NotifyShipScriptWords(uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4)
{
    fShip.NotifyScript(event, d1, d2, d3, d4);
}
