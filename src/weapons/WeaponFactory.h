#pragma once
// The weapon factory: a ship's set asks it for the weapon of each filled mount.
#include <cstdint>
#include <string_view>

class tBaseWeapon;
class tShipSystems;

class tWeaponMgr {
public:
    // The weapon for a mount: the creator answering the code builds it (null when none
    // does, or for an empty code), with elements elements, the arcs of arcCode, the
    // mount's slot of the set's table and, where its variant takes them, the mount's
    // number of shots; its ready count starts at 0. The caller owns it.
    static tBaseWeapon* CreateWeapon(tShipSystems* owner, std::string_view code, int32_t elements, int32_t arcCode,
                                     int32_t mountSlot, int32_t shots);
};
