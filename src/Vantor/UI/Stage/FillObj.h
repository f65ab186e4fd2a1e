#pragma once
// An object that fills its clip rectangle (its surface's whole area without one) with
// one colour when it is shown and has a surface: the stage's background.
#include "Vantor/UI/Core/ObjBase.h"

#include <cstdint>

class tFillObj : public tObjBase {
public:
    explicit tFillObj(uint32_t colour = 0) : fColour(colour) {}
    ~tFillObj() override = default;
    void mDraw(const tRect16* clip) override;

    uint32_t mGetColour() const { return fColour; }
    void mSetColour(uint32_t colour) { fColour = colour; }

private:
    uint32_t fColour;
};
