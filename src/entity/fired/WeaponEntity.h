#pragma once
// tEntity_Weapon: the base of every fired weapon in the battle world (beams, pulses,
// expanding spheres and seekers). The ship's message handler makes a concrete class,
// launches it with the shooter, the target, the weapon kind and the damage, places it
// and registers it; from then on it lives through the simulation step until its class
// destroys it. It holds the kind, the shooter, the damage, the mount offset, the birth
// time and maximum age on the game clock, the effect that draws it and its colour.
//
// Hits go through the target's DealDamage, called only on the machine that controls
// the deciding entity of each class, with a seed drawn there (DrawHitSeed). A weapon
// that is not alive does nothing in its step: a machine that follows a kill keeps it a
// step longer.
#include "entity/core/PhysicalEntity.h"

#include <cstdint>

class tBaseWeapon;
class tEntityShip;
class tFx_Base;
class tWorldHasher;

class tEntity_Weapon : public tPhysicalEntity {
public:
    static constexpr double kDefaultMaxAge = 0.025;
    static constexpr double kQXLMaxAge = 0.03125;
    // The disruptor's muzzle flash, seconds of the effect clock.
    static constexpr float kMuzzleFlashSeconds = 0.25f;
    static constexpr int32_t kKindQXL = 23;
    static constexpr int32_t kKindQRB = 24;

    tEntity_Weapon();
    // Concrete classes finish their effects first.
    ~tEntity_Weapon() override;

    static tEntity_Weapon* Of(tEntity* entity);
    tEntity_Weapon* AsWeaponObject() final { return this; }

    void Destroy() override;
    // The physical block, then "Entity weapon:".
    void Stream(tFieldStream& stream, uint32_t mode) override;
    // The same; false, the rest unread, when a read refuses the physical block.
    bool StreamWeapon(tFieldStream& stream, uint32_t mode);
    // The streamed fields.
    void HashState(tWorldHasher& hash, uint32_t parts) const override;

    // Takes the ids, the kind, the damage and the shooter's team, the mount point and
    // the effect and colour of the kind; answers true. Seekers set up in its place.
    virtual bool Launch(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode,
                        tBaseWeapon* launcher, uint8_t specialDamageFlags, float maxDamage);
    virtual int32_t GetFromID() const { return fFromID; }
    virtual tFx_Base* GetEffect() const { return fEffect; }
    // Places the effects as the shot is made, for the frame drawn before its first step:
    // a shot that ends within one step still shows once. Only the machine's own effects
    // change; nothing here is drawn from a sequence or hashed.
    virtual void PlaceEffectsAtLaunch() {}

    // The race letter of a shooter's race: 0 to 7 their own, any other 'V'.
    static char RaceLetter(int32_t race);
    // The seed of a hit (tEntityMgr::DrawDamageKey); drawn only by the machine that
    // delivers the hit.
    uint32_t DrawHitSeed() const;
    // Age as a fraction of the maximum age on the game clock; 1 for a maximum of 0.
    double AgeFraction() const;

    int32_t GetWeaponType() const { return fWeaponType; }
    uint8_t GetFiringMode() const { return fMode; }
    float GetMaxDamage() const { return fMaxDamage; }
    const tVector3& GetOffset() const { return fOffset; }
    int32_t GetSpecialDamageFlags() const { return fSpecialDamageFlags; }
    double GetBirthTime() const { return fBirthTime; }
    double GetMaxAge() const { return fMaxAge; }
    tFx_Base* GetMuzzleEffect() const { return fMuzzleEffect; }
    const tVector3& GetHitPoint() const { return fHitPoint; }
    const tVector3& GetColour() const { return fColour; }

protected:
    // A damage or strength value truncated to an int and held to the int range (0 for
    // NaN): the launch's damage word comes from a peer, and a float beyond the range has
    // no int value.
    static int32_t TruncatedStrength(float value);
    // Asks the effect to finish and drops it; nothing for null.
    static void FinishEffect(tFx_Base*& effect);
    // Stops the effect (it plays out on its own) and drops it; nothing for null.
    static void StopEffect(tFx_Base*& effect);
    // The shooter when it is a ship, else null.
    tEntityShip* Shooter() const;
    // The target when it is a physical entity, else null.
    tPhysicalEntity* Target() const;
    // The effect and colour of the kind (the table of Launch).
    void MakeKindEffect(int32_t race, tBaseWeapon* launcher);

    int32_t fWeaponType = 0;
    uint8_t fMode = 0;
    int32_t fFromID = -1;
    float fMaxDamage = 0.0f;
    tVector3 fOffset{0, 0, 0};
    int32_t fSpecialDamageFlags = 0;
    double fBirthTime = 0.0;
    double fMaxAge = kDefaultMaxAge;
    tFx_Base* fEffect = nullptr;
    tFx_Base* fMuzzleEffect = nullptr;
    tVector3 fHitPoint{0, 0, 0};
    tVector3 fColour{0, 0, 0};
};
