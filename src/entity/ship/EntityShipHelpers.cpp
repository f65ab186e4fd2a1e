// The ship's mine and bomb helpers, the transporter beam they show, and the mission
// scripts' reset.
#include "entity/core/EntityMgr.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Transporter.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"

namespace {

constexpr int32_t kMineBeamSound = 121;
constexpr int32_t kMineLaidSound = 117;
constexpr int32_t kMineLaidVoice = 6;

}  // namespace

// A null beam changes nothing and plays nothing, so callers pass the result of Allocate on
// unchecked. A negative sound means a silent beam. The id comes from this manager, while a mine's
// id is handed in by the caller.
void tEntityShip::AddTransporterBeam(tEntity_Transporter* beam, int32_t sound)
{
    if (beam == nullptr)
        return;
    tEntityMgr& manager = Manager();
    beam->fID = manager.NextFreeDrawnID();
    beam->SetPosition(GetPosition());
    if (sound >= 0)
        PlayShipCue(sound);
    RegisterMade(beam);
}

// Returns true only once the mine is registered. A failed allocation or a refused registration
// gives false, and the mine is not touched after a refusal. The voice cue waits for the
// registration to succeed.
bool tEntityShip::AddMine(const tVector3& position, int32_t mineID, int32_t type, bool cues)
{
    tEntity_Mine* mine = AllocateMine(Manager());
    if (mine == nullptr)
        return false;
    mine->fID = mineID;
    mine->SetPosition(position);
    mine->SetParentID(fID);
    // Only the low eight bits of the type are kept: 258 would become 2. Parent and type are in
    // place before Setup runs.
    mine->SetType(static_cast<uint8_t>(type));
    mine->Setup();
    if (cues)
        PlayShipCue(kMineLaidSound);
    if (!RegisterMade(mine))
        return false;
    if (cues)
        PlayVoiceCue(kMineLaidVoice);
    return true;
}

// Any nonzero flag shows the beam. AddMine's result is dropped, so the beam does not depend on the
// mine being registered.
void tEntityShip::LayMine(const tVector3& position, int32_t mineID, int32_t type, int32_t beamFlag)
{
    if (beamFlag != 0)
        AddTransporterBeam(tEntity_Transporter::Allocate(Manager(), fID, position), kMineBeamSound);
    AddMine(position, mineID, type, true);
}

void tEntityShip::TransportBomb(int32_t type, int32_t mineID, const tVector3& position, int32_t value)
{
    (void)value;
    AddTransporterBeam(tEntity_Transporter::Allocate(Manager(), fID, position), -1);
    AddMine(position, mineID, type, false);
}

void tEntityShip::ResetForScript()
{
    // Only the machine that drives the ship goes on. Elsewhere, or without a set, nothing changes.
    // A missing bay or craft entry skips just the range, and the tracker is still reset.
    if (fSystems == nullptr || !Manager().IsControlledLocally(fID))
        return;
    if (tShuttleBaySystem* bay = fSystems->GetShuttleBay())
        if (tBayCraftCount* craft = bay->GetCraftEntry(0))
            craft->SetRange(tBayCraftCount::kOpenMaximum, 0);
    fSystems->ResetTargetTracker();
}

void tEntityShip::StandDownForMissionEnd()
{
    if (fSystems != nullptr && Manager().IsControlledLocally(fID))
        fSystems->StandDown();
}
