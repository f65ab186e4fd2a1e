/*
 * Replaces a dying ship with an undrawn marker and starts what goes with its end. Create copies
 * the ship's place, team, id and script bits, then adds the wreck pieces and a shockwave and plays
 * a sound chosen by class type. PostUpdate ends the marker when its time on the real clock is up.
 */
#include "entity/props/Placeholder.h"

#include "entity/binding/EntityNeighbours.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/Shockwave.h"
#include "entity/props/ShipPiece.h"
#include "entity/specs/ShipEnums.h"
#include "sound/SndMgr.h"

int32_t tEntity_Placeholder::SoundOfClassType(int32_t classType)
{
    if (classType == 0)
        return 0;
    if (classType >= 14 && classType <= 16)
        return 213;
    if (classType >= 10 && classType <= 12)
        return 202;
    if (classType >= 5 && classType <= 9)
        return 215;
    if (classType == 1)
        return 216;
    // Also reached by the class types between the ranges, such as 2 to 4 and 13.
    return 200;
}

int32_t tEntity_Placeholder::PieceModeOfHull(int32_t hull)
{
    return HullTraitsOf(hull).fDamageStyle;
}

tEntity_Placeholder* tEntity_Placeholder::Create(tPhysicalEntity& ship, tShipPieces* pieces)
{
    tEntityMgr& manager = ship.Manager();
    auto* placeholder = new tEntity_Placeholder();
    placeholder->fManager = &manager;
    placeholder->RemoveProperty(kPropertyDrawn);
    placeholder->fClassification = kEntityPhysical;
    placeholder->SetPosition(ship.GetPosition());
    // An id is asked for just before each registration here, so the entity added before it already
    // counts as taken.
    placeholder->fID = manager.NextFreeDrawnID();
    // Every machine makes its own wreck under an id of its own: the ship's script bits are
    // set here, as no peer's message can name this wreck.
    placeholder->ApplyScriptNotify(1, ship.GetScriptNotify());
    placeholder->SetRotation(ship.GetRotX(), ship.GetRotY(), ship.GetRotZ());
    placeholder->fTransform = ship.GetTransform(false);
    placeholder->fTransformFrame = manager.StepCount();
    placeholder->SetRadius(ship.GetRadius());
    if (!manager.AddEntity(placeholder)) {
        delete placeholder;
        // A refused marker does not stop the rest: pieces, shockwave and sound still follow, and
        // the caller gets null.
        placeholder = nullptr;
    } else {
        placeholder->fDeadShipTeam = ship.GetTeam();
        placeholder->fDeadShipID = ship.fID;
        placeholder->fDeathTime = manager.RealMicros();
    }

    // The world's maker, else the game's (pieces of the broken model).
    tEntityMakers* makers = manager.Services().fMakers != nullptr ? manager.Services().fMakers : &ShipPieceMaker();
    const int32_t mode = PieceModeOfHull(ship.GetHullType());
    for (int32_t i = 0; pieces != nullptr && makers != nullptr && i < pieces->Count(); ++i) {
        tEntity* piece = makers->MakeShipPiece(manager, *pieces, i, ship.GetTransform(false), mode);
        // The maker may decline a piece; the others are still made.
        if (piece == nullptr)
            continue;
        piece->fID = manager.NextFreeDrawnID();
        if (!manager.AddEntity(piece))
            delete piece;
    }
    // Released only after the loop, because the maker reads the pieces on each pass. A true answer
    // means this function must delete them.
    if (pieces != nullptr && pieces->Release())
        delete pieces;
    if (tEntity* shockwave = tEntity_Shockwave::Allocate(manager)) {
        shockwave->fID = manager.NextFreeDrawnID();
        shockwave->SetPosition(ship.GetPosition());
        if (!manager.AddEntity(shockwave))
            delete shockwave;
    }
    // Zero means silence, as for class type 0. The sound is tied to the ship's id, not the
    // marker's.
    if (const int32_t sound = SoundOfClassType(ship.GetShipClassType()))
        manager.Sound().mPlay(sound, ship.fID);
    return placeholder;
}

void tEntity_Placeholder::PostUpdate()
{
    tEntity::PostUpdate();
    // Strictly greater, so the marker is still alive at exactly four seconds.
    if (Manager().RealMicros() - fDeathTime > kLifeMicros)
        Destroy();
}
