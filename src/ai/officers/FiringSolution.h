#pragma once
// What an officer asks of its ship's firing solution to weigh the damage its weapons can
// deal: the range bracket of a range on one of the ten bearing aspects, a mounted
// weapon's damage against a target there by a time, and when its charge units are ready. The ship's solution object
// implements it; it lives and dies with its ship.
#include <cstdint>

class tBaseWeapon;
class tEntityShip;

namespace nAI {

class tFiringSolution {
public:
    // The bracket of a range beyond every bracket of the aspect.
    static constexpr uint8_t kNoBracket = 255;

    // The ship whose weapons the solution rates.
    virtual tEntityShip* GetShip() const = 0;
    virtual uint8_t RangeBracket(int32_t aspect, float range) const = 0;
    // The damage of the weapon on mount (0 to 24) against the target at the aspect and
    // bracket by the time.
    virtual float Damage(int32_t mount, const tBaseWeapon& weapon, const tEntityShip& target, int32_t aspect,
                         uint8_t bracket, float time) const = 0;
    // The same against the entity aimed at by its id.
    virtual float Damage(int32_t mount, int32_t aimID, int32_t aspect, uint8_t bracket, float time) const = 0;
    // That damage of each of count mounts in turn, into out: one call for a moment's
    // weapons.
    virtual void Damages(const uint8_t* mounts, int32_t count, int32_t aimID, int32_t aspect, uint8_t bracket,
                         float time, float* out) const
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = Damage(mounts[i], aimID, aspect, bracket, time);
    }
    // The time by which charge unit unit of the mount's weapon is ready; infinity for a
    // unit or mount the solution does not have.
    virtual float UnitReadyTime(int32_t mount, int32_t unit) const = 0;
    // The bracket of the mount's own range table holding the upper range of a bracket of
    // the aspect's list; kNoBracket when there is none.
    // A seeker launcher's damage at the aspect for a flight value (its catch time); 0 for
    // a mount that launches no seekers.
    virtual float SeekerDamage(int32_t mount, int32_t aspect, float value) const
    {
        (void)mount, (void)aspect, (void)value;
        return 0.0f;
    }
    virtual uint8_t WeaponBracket(int32_t mount, int32_t aspect, uint8_t bracket) const
    {
        (void)mount, (void)aspect, (void)bracket;
        return kNoBracket;
    }

protected:
    ~tFiringSolution() = default;
};

}  // namespace nAI
