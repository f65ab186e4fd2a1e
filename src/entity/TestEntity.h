#pragma once
// A plain entity whose only own answer is its kind code: the manager's test sphere
// for free-position and collider searches.
#include "entity/Entity.h"

class tTestEntity : public tEntity {
public:
    static constexpr int32_t kClassType = 16;
    int32_t GetClassType() const override { return kClassType; }
};
