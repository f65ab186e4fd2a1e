#pragma once
// What the map's props keep for their whole world rather than per entity: the distance
// bands of the stars' heat (fixed by the first star that burns anything, so every star
// of the world burns in the same bands) and the two corners of the map edge (taken as
// the edge entities get their corner, cleared when a new edge entity is made). Kept by
// the entity manager and cleared with its world, so two worlds of one process, or two
// battles one after the other, never share them.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>

struct tWorldProps {
    // One corner of the map edge: the edge entity's id (-1 while free) and its position.
    struct tCorner {
        int32_t fID = -1;
        tVector3 fPosition{0, 0, 0};
        bool IsKnown() const { return fID >= 0; }
    };

    // The squared distances R², (R/1.5)², (R/2)², (R/2.5)², (R/3)²; unset until fSunBandsSet.
    std::array<float, 5> fSunBands{};
    bool fSunBandsSet = false;
    tCorner fCornerA;
    tCorner fCornerB;
};
