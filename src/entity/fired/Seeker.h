#pragma once
// tEntity_Seeker: every fired weapon that flies to its target: plasma torpedoes (which
// weaken with range), Quellon torpedoes, disruptor bolts, Vortane charges, drones, the
// probe and the shuttles. Each step it steers at its target's aim point, or at the decoy
// its target has launched, moves and, once it touches the entity it chases, delivers
// its hit; it burns out at the end of its life and can be shot down on the way.
//
// Every machine flies every seeker, each steering at its own copy of the target (a copy
// of a ship another machine drives follows that ship's corrections), so the touch is
// decided on the machine that controls the seeker's target: it places its own body and
// the seeker where they met, alone draws the hit's seed, the cloak and ECM dice and the
// nebula chip damage, delivers the damage and sends the contact (id 106), which ends the
// seeker or sends it on past its target on every machine in the same frame. Another
// machine's touch of its copy moves the two, nothing more.
#include "entity/fired/WeaponEntity.h"

#include <cstdint>
#include <span>

class tBaseWeapon;
class tWorldHasher;

class tEntity_Seeker : public tEntity_Weapon {
public:
    static constexpr int32_t kClassType = 11;
    // Every seeker's radius: its effect's constant size (1.0 for every seeker kind)
    // truncated, plus one, on every machine whether or not it made an effect.
    static constexpr float kRadius = 2.0f;
    static constexpr double kNebulaTick = 0.1;
    static constexpr int32_t kDroneDropCount = 6;
    static constexpr double kDroneDropDelay = 150.0;
    static constexpr int32_t kVortaneHitSound = 31;

    tEntity_Seeker();
    ~tEntity_Seeker() override;

    // The integer strength of a plasma warhead of hitPoints (1/128 points) at the age
    // fraction t; 0 for kinds that are no plasma torpedo.
    static int32_t SeekerStrength(int32_t hitPoints, int32_t kind, float t);
    // The strength at a fraction of the launcher's range (for the AI): hitPoints are
    // whole points here.
    static int32_t SeekerStrengthAtRange(int32_t hitPoints, int32_t kind, float rangeFraction);
    // The first letter of a race's shuttle name (18 races); 'V' outside the table.
    static char ShuttleLetter(int32_t race);

    // The strength the warhead would hit with now, less a quarter of what it absorbed.
    int32_t WarheadStrength() const;

    // tEntity slots.
    void PostUpdate() override;
    void Destroy() override;
    void Update(float dt) override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    // The contact sent by the machine that controls its target (id 106); every other
    // message as a physical entity's.
    void HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data) override;
    float GetRadius() const override;
    int32_t GetClassType() const override { return kClassType; }
    int32_t GetLightCount() const override { return 1; }
    void GetLight(int32_t index, tEntityLight& light) const override;
    // tPhysicalEntity slots.
    int32_t GetHealth() const override { return fHealth; }
    // 0.0 for a maximum of 0 or less.
    float GetHealthFraction() const override;
    void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID) override;
    bool IsMobile() const override;
    bool CanBeTractored() const override { return true; }
    float GetSpeed() const override { return fSpeed; }
    int32_t GetControllerHeading(bool relative) const override;

    // Launch, then the kind's life, speed, health and name; a seeker without its shooter
    // is destroyed at once. Then it starts at the shooter's mount, facing its target.
    virtual bool Setup(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode,
                       tBaseWeapon* launcher, uint8_t specialDamageFlags, float maxDamage);
    // A seeker launches through its set-up.
    bool Launch(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode, tBaseWeapon* launcher,
                uint8_t specialDamageFlags, float maxDamage) override
    {
        return Setup(id, fromID, targetID, weaponKind, mode, launcher, specialDamageFlags, maxDamage);
    }
    virtual bool IsActive() const { return fActive; }

    // The seeker's state in the world-state hash.
    void HashState(tWorldHasher& hash, uint32_t parts) const override;

    const tVector3& GetDirection() const { return fDirection; }
    void SetDirection(const tVector3& direction) { fDirection = direction; }
    float GetScale() const { return fScale; }
    int32_t GetDamageAccrued() const { return fDamageAccrued; }
    bool IsExploding() const { return fExplosionMode; }
    int32_t GetLastWeasel() const { return fLastWeasel; }
    bool IsStrengthFromTable() const { return fStrengthFromTable != 0; }
    // Whether this machine decided the seeker's touch and the contact it sent has not run
    // yet: the seeker is spent for this machine's own decisions (its target's officers),
    // though it ends, or flies on, only when the contact runs everywhere.
    bool IsContactSent() const { return fContactSent >= 0; }
    // Whether that contact ends the seeker: it counts as ended for this machine's own
    // decisions (the defences that would shoot at it).
    bool IsEndingByContact() const { return IsContactSent() && !FliesOnAtContact(); }
    // Whether kind flies as a drone (25 to 27, 29 to 34) or a plasma torpedo (0 to 5, 28).
    static bool IsDroneKind(int32_t kind);
    static bool IsPlasmaKind(int32_t kind);

protected:
    // Aims fDirection at the target's aim point or at the decoy it chases; decoys are
    // ignored by the kinds that cannot be fooled unless alwaysChaseDecoys.
    void Steer(bool alwaysChaseDecoys);
    // The move of a step outside a tractor clump: heading, velocity, position, grid.
    void Move(float dt);
    // Inside a tractor clump: moves by the clump's displacement; false outside one.
    bool MoveWithClump();
    // The seeker's own block of the stream (the drifting seeker streams it again).
    void StreamSeekerFields(tFieldStream& stream, uint32_t mode);

    tVector3 fDirection{0, 0, 0};
    float fSpeed = 0.0f;
    float fScale = 0.0f;
    int32_t fDamageAccrued = 0;
    bool fExplosionMode = false;
    bool fActive = true;
    int32_t fLastWeasel = -1;
    int32_t fStrengthFromTable = 0;
    double fNextNebulaTick = 0.0;

private:
    void NebulaDamage(double now);
    void StartExplosionTrait();
    // The end of the seeker's life; true when it is over for this step.
    bool BurnOut(double now);
    // The touch of victim where Collide placed the two: where the target is controlled,
    // the hit and the contact sent; false when the seeker passes the victim (a Vortane
    // charge, a ship under its field).
    bool OnContact(tPhysicalEntity& victim, uint16_t bearing);
    // Whether a touch sends the seeker on past its target rather than ending it.
    bool FliesOnAtContact() const;
    // What the contact does on every machine: the seeker ends, or loses its target and
    // flies on from where it touched, from the game time of the touch.
    void RunContact(const tVector3& at, double touchedAt);
    void DropDrones();
    // The hit of amount on victim with a fresh seed; nothing below 1.
    void Hit(tPhysicalEntity& victim, uint16_t bearing, float amount);
    void Log(tPhysicalEntity& victim, float damage, const char* name) const;
    // Loses the target and flies on for a quarter second more.
    void FlyOn(double now);
    float ShooterEcmFactor(int32_t kind) const;
    void UpdateEffects();

    // The victim whose contact this machine sent and has not run yet: the sending
    // machine's alone, so out of the stream and the world hash.
    int32_t fContactSent = -1;
};

// A new seeker, or null when memory is short.
tEntity_Seeker* AllocateSeeker();
