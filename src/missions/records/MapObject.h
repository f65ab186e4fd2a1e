#pragma once
// An object placed on a mission map: its cell, the grid point where it lies and a flag.
#include "missions/records/MapCell.h"

#include <cstdint>
#include <string>

class tMapObject {
public:
    tMapObject() = default;
    tMapObject(int32_t kind, int32_t x, int32_t y, bool flag, int32_t value, int32_t thirdWord, std::string name)
        : fCell(kind, value, thirdWord, std::move(name)),
          fX(x),
          fY(y),
          fFlag(flag)
    {
    }
    tMapObject(const tMapObject& other) = default;
    tMapObject& operator=(const tMapObject& other) = default;
    virtual ~tMapObject() = default;

    tMapCell fCell;
    int32_t fX = 0;
    int32_t fY = 0;
    bool fFlag = false;
};
