#pragma once
// What the set hands a system's constructor when it creates a system or a group: one
// record per member, health and maximum in health units (128 a box). A group makes a
// member of each record whose kind it knows; a single system reads the first record.
#include <cstdint>

#include "shipsys/SystemKind.h"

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
