#pragma once
// tVisSprite: the object of an image member (asset kind 1). It adds nothing to
// tVisObject; what it shows is set through tVisObject::mSetSprite.
#include "Vantor/UI/Core/VisObject.h"

class tVisSprite : public tVisObject {
public:
    tVisSprite() = default;
    ~tVisSprite() override = default;
};
