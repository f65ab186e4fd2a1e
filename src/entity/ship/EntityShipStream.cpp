/*
 * Carries a ship's state through a tFieldStream, with one list of calls serving both reading and
 * writing as the mode says. The physical part goes first and can end the whole pass; the ship's
 * own fields follow, and the ship systems come last, behind a flag that tells whether they are
 * there. Because both directions run the same list, the order, width and label of each call make
 * up the format: moving, adding or dropping one changes what older data means. The systems are
 * streamed into the set the ship already has, as none is created here.
 */
#include "common/DataStore/FieldStream.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"

namespace {

// Goes through a plain array because the field helper works on three floats. The array starts with
// the field's present values, and the copy back afterwards is what makes a read reach the field.
void Vector(tVector3& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    float values[3] = {field.fX, field.fY, field.fZ};
    StreamFieldVector3(values, stream, mode, name);
    field = {values[0], values[1], values[2]};
}

}  // namespace

// The physical block, then "Entity ship:" one level deeper. A physical block refused on
// read (counts out of range) stops the read there: the ship's fields stay as they were.
void tEntityShip::Stream(tFieldStream& stream, uint32_t mode)
{
    // Leaving here also skips the block and depth calls below, so the depth is never raised
    // without being lowered again.
    if (!StreamPhysical(stream, mode))
        return;
    // This ends a block that was begun before this point. The ship's own block is still begun when
    // the method returns, whereas the depth is raised and lowered here as a pair.
    stream.EndBlock(mode);
    stream.BeginBlock("Entity ship:", mode);
    stream.IncreaseDepth();
    StreamFieldFloat(fDesiredThrust, stream, mode, "fDesiredThrust");
    StreamFieldFloat(fCurrentThrust, stream, mode, "fCurrentThrust");
    StreamFieldFloat(fYawRate, stream, mode, "fYawRate");
    StreamFieldFloat(fPitchRate, stream, mode, "fPitchRate");
    StreamFieldFloat(fRollRate, stream, mode, "fRollRate");
    StreamFieldFloat(fAcclRate, stream, mode, "fAcclRate");
    StreamFieldFloat(fMaxSpeed, stream, mode, "fMaxSpeed");
    StreamFieldFloat(fBestSpeedYaw, stream, mode, "fBestSpeedYaw");
    StreamFieldFloat(fBestSpeed, stream, mode, "fBestSpeed");
    StreamFieldFloat(fMaxSpeedYaw, stream, mode, "fMaxSpeedYaw");
    StreamFieldFloat(fZeroSpeedYaw, stream, mode, "fZeroSpeedYaw");
    StreamFieldI32(fSizeClass, stream, mode, "fSizeClass");
    StreamFieldI32(fFirstYearAvailable, stream, mode, "fFirstYearAvailable");
    // The work vector travels twice; a read fills it twice.
    Vector(fCorrectionThrustersWork, stream, mode, "fCorrectionThrustersWork");
    Vector(fCorrectionThrustersGoal, stream, mode, "fCorrectionThrustersGoal");
    Vector(fCorrentionThusters, stream, mode, "fCorrentionThusters");
    // After a read this second value is the one that stays in the field, replacing the one read
    // before the goal vector.
    Vector(fCorrectionThrustersWork, stream, mode, "fCorrectionThrustersWork");
    Vector(fOrientInertia, stream, mode, "fOrientInertia");
    Vector(fInertia, stream, mode, "fInertia");
    Vector(fFinalDest, stream, mode, "fFinalDest");
    Vector(fZoneCenter, stream, mode, "fZoneCenter");
    StreamFieldFloat(fDistanceFromZone, stream, mode, "fDistanceFromZone");
    // These X, Y and Z floats are fields of their own beside the vectors of similar name above.
    // Neither set is derived from the other here, so both have to travel.
    StreamFieldFloat(fCorrectionThrustersXWork, stream, mode, "fCorrectionThrustersXWork");
    StreamFieldFloat(fCorrectionThrustersXGoal, stream, mode, "fCorrectionThrustersXGoal");
    StreamFieldFloat(fCorrectionThrustersYWork, stream, mode, "fCorrectionThrustersYWork");
    StreamFieldFloat(fCorrectionThrustersYGoal, stream, mode, "fCorrectionThrustersYGoal");
    StreamFieldFloat(fCorrectionThrustersZWork, stream, mode, "fCorrectionThrustersZWork");
    StreamFieldFloat(fCorrectionThrustersZGoal, stream, mode, "fCorrectionThrustersZGoal");
    StreamFieldFloat(fCorrectionThrustersX, stream, mode, "fCorrectionThrustersX");
    StreamFieldFloat(fCorrectionThrustersY, stream, mode, "fCorrectionThrustersY");
    StreamFieldFloat(fCorrectionThrustersZ, stream, mode, "fCorrectionThrustersZ");
    StreamFieldFloat(fEMDegreeCounterX, stream, mode, "fEMDegreeCounterX");
    StreamFieldFloat(fEMDegreeCounterY, stream, mode, "fEMDegreeCounterY");
    StreamFieldFloat(fEMDegreeCounterZ, stream, mode, "fEMDegreeCounterZ");
    StreamFieldFloat(fDesiredPercentageX, stream, mode, "fDesiredPercentageX");
    StreamFieldFloat(fDesiredPercentageY, stream, mode, "fDesiredPercentageY");
    StreamFieldFloat(fDesiredPercentageZ, stream, mode, "fDesiredPercentageZ");
    StreamFieldFloat(fCurrentPercentageX, stream, mode, "fCurrentPercentageX");
    StreamFieldFloat(fCurrentPercentageY, stream, mode, "fCurrentPercentageY");
    StreamFieldFloat(fCurrentPercentageZ, stream, mode, "fCurrentPercentageZ");
    StreamFieldI16(fERXInfluence, stream, mode, "fERXInfluence");
    StreamFieldI16(fERYInfluence, stream, mode, "fERYInfluence");
    StreamFieldI16(fERZInfluence, stream, mode, "fERZInfluence");
    StreamFieldChars(fClassName, stream, mode, "fClassName");
    StreamFieldI32(fSpecialRole, stream, mode, "fSpecialRole");
    StreamFieldI32(fRace, stream, mode, "fRace");
    StreamFieldI32(fHullType, stream, mode, "fHullType");
    StreamFieldI32(fClassType, stream, mode, "fClassType");
    StreamFieldI16(fDir, stream, mode, "fDir");
    StreamFieldI32(fIntelligenceLevel, stream, mode, "fIntelligenceLevel");
    StreamFieldFloat(fMass, stream, mode, "fMass");
    StreamFieldBool(fShudder, stream, mode, "fShudder");
    // A write announces whether a set follows; a read overwrites this local with the stream's
    // answer. Both are therefore tested below: if the stream says no while the ship has a set,
    // that set is left untouched.
    bool haveSystems = fSystems != nullptr;
    StreamFieldBool(haveSystems, stream, mode, "DoWeHaveSystems");
    // A stream that says there is a set while this ship has none reads nothing more.
    if (haveSystems && fSystems != nullptr)
        fSystems->Stream(stream, 8, mode);
    // Reached with or without a set, so it matches the increase above on each path that got past
    // the physical block.
    stream.DecreaseDepth();
}
