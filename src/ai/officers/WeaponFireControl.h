#pragma once
// What a weapon officer asks of its ship's fleet group before a volley: whether the
// group lets the ship's weapons loose at all, and whether it allows this volley at the
// target (damage the volley's rating, heavy for seeking weapons). The fleet group
// implements it, and handing an officer its fleet group (SetFleetGroup) hands it this;
// the officer never owns it.
#include <cstdint>

namespace nAI {

class tWeaponFireControl {
public:
    virtual ~tWeaponFireControl() = default;
    virtual uint32_t GetWeaponsFree(int32_t ship) const = 0;
    virtual bool MayFire(int32_t ship, int32_t target, float damage, bool heavy) = 0;
};

}  // namespace nAI
