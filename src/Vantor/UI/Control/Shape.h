#pragma once
// Plain cast objects without input handling: a shape (tRectShape: a rectangle of the
// asset's size) and the generic bitmap and rectangle, which keep only their asset's id.
#include "Vantor/UI/Core/VisObject.h"

class tShape : public tVisObject {
public:
    tShape() = default;
    ~tShape() override = default;

    // Bounds (0, 0, width, height) from a bound asset; other kinds leave them.
    void mLoadFromAsset(int32_t assetId) override;
};

class tRectShape : public tShape {
public:
    tRectShape() = default;
    ~tRectShape() override = default;
};

class tGenericBitmap : public tVisObject {
public:
    tGenericBitmap() = default;
    ~tGenericBitmap() override = default;
};

class tGenericRect : public tVisObject {
public:
    tGenericRect() = default;
    ~tGenericRect() override = default;
};
