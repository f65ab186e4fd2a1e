#pragma once
// What a system is made from: its health, its maximum (both in health units, 128 to the
// box), its kind and a count. The full set hands an array of them to CreateSystems; a
// group makes one member of each descriptor whose kind it knows, a single system reads
// the first one only.
#include "shipsys/set/SystemKind.h"

#include <cstdint>

struct tSystemDescriptor {
    int32_t fHealth = 0;
    int32_t fMaxHealth = 0;
    int32_t fKind = kKindNone;
    int32_t fCount = 0;
};

// One member of the kind, whole at the health given.
constexpr tSystemDescriptor WholeSystem(int32_t kind, int32_t health)
{
    tSystemDescriptor descriptor;
    descriptor.fHealth = health;
    descriptor.fMaxHealth = health;
    descriptor.fKind = kind;
    descriptor.fCount = 1;
    return descriptor;
}

// The builder's name for the same record.
using tSystemCreationInfo = tSystemDescriptor;
