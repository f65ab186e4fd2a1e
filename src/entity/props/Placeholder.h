#pragma once
// tEntity_Placeholder: the short-lived marker that takes a destroyed ship's place. It
// keeps the dead ship's id and team for lookups (the manager finds it by the ship's id),
// is not drawn, brings the ship's wreck pieces and a shockwave into the world, sounds
// the ship's end and goes after 4 seconds of real time, which runs on while the game is
// paused. Only this machine ends it: no kill message.
#include "entity/core/PhysicalEntity.h"

#include <cstdint>

class tShipPieces;

class tEntity_Placeholder : public tPhysicalEntity {
public:
    static constexpr int32_t kClassType = 29;
    static constexpr double kLifeMicros = 4.0e6;

    // A placeholder for the ship that is being destroyed, registered with the ship's
    // manager, with the pieces (deleted afterwards when they answer so) and a shockwave.
    // Null when the manager refuses it.
    static tEntity_Placeholder* Create(tPhysicalEntity& ship, tShipPieces* pieces);

    // The sound of a ship's end by its class type; 0 for none.
    static int32_t SoundOfClassType(int32_t classType);
    // The break-up mode of the ship's pieces by hull type.
    static int32_t PieceModeOfHull(int32_t hull);

    int32_t GetClassType() const override { return kClassType; }
    int32_t GetDeadShipID() const override { return fDeadShipID; }
    int32_t GetDeadShipTeam() const { return fDeadShipTeam; }
    bool OnlyDraws() const override { return true; }
    void PostUpdate() override;
    void Destroy() override { fIsAlive = false; }
    void Draw(tView3D* view) override { tEntity::Draw(view); }

private:
    tEntity_Placeholder() = default;

    int32_t fDeadShipID = -1;
    int32_t fDeadShipTeam = -1;
    double fDeathTime = 0.0;  // microseconds of the real-time clock
};
