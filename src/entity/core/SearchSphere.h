#pragma once
// The manager's search sphere for free-position and collider searches: a plain entity
// whose only own answer is its kind code (16, the test entity's).
#include "entity/core/Entity.h"

class tTestEntity : public tEntity {
public:
    static constexpr int32_t kClassType = 16;
    int32_t GetClassType() const override { return kClassType; }
};
