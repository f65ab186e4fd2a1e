#pragma once
// A 4-by-4 float matrix stored row by row (element (r, c) is fM[4r + c]), with points as
// column vectors, p' = M x p, the translation in column 3 and two hint flags: fIdentity
// promises the identity, fAffine (the "3x4" flag) promises a bottom row of (0, 0, 0, 1).
// A clear flag promises nothing. Every operation keeps the promises true: each that
// writes elements either clears fIdentity or writes the identity, and only the products
// (and mSet3x4) set fAffine. Operations rely on set flags to skip work: on a fresh
// identity a rotation, scale or translation writes only the elements that differ, and a
// product of two affine matrices skips the bottom row.
//
// Rotations take engine angles (AngleTables.h) and post-multiply, each applied in the
// object's own frame. The inverse operations are exact for an upper-left 3x3 that is a
// rotation. Products and transforms go through the routine slots of MathRoutines.h
// when those are set. Copying copies the 16 elements and both flags.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tMatrix4 {
public:
    // Mode 0: all elements 0 and both flags clear. Any other mode: the identity with
    // fIdentity set, and fAffine set when mode is 1.
    explicit tMatrix4(int32_t mode = 1);
    // The 16 elements row by row; both flags clear.
    explicit tMatrix4(const float (&elements)[16]);

    void mSetIdentity();
    // For a caller that may change the elements: clears fIdentity.
    float* mGetElements();
    float mGetElement(int32_t row, int32_t column) const { return fM[4 * row + column]; }

    uint8_t mIs3x4() const { return fAffine; }
    void mSet3x4(uint8_t value) { fAffine = value != 0 ? 1 : 0; }
    uint8_t mIsIdentity() const { return fIdentity; }

    // this = this x R about the axis; the radian forms take the run-time library's
    // cosine and sine of the angle. fAffine unchanged; the bottom row is rotated only
    // when fAffine is clear.
    void mRotateX(int16_t angle);
    void mRotateY(int16_t angle);
    void mRotateZ(int16_t angle);
    void mRotateXRad(float angle);
    void mRotateYRad(float angle);
    void mRotateZRad(float angle);
    // this = this x diag(sx, sy, sz, 1).
    void mScale(float sx, float sy, float sz);
    // Elements 3, 7, 11 = x, y, z; nothing else.
    void mSetTranslation(float x, float y, float z);
    // Elements 3, 7, 11 += x, y, z.
    void mTranslateGlobal(float x, float y, float z);
    // this = this x T(x, y, z).
    void mTranslateLocal(float x, float y, float z);

    // this = this x other; other must not be this. fAffine stays set only when both
    // were affine.
    void mMultiply(const tMatrix4* other);
    // out = this x other; out must be neither. out is affine exactly when both are.
    void mSetProduct(tMatrix4* out, const tMatrix4* other) const;

    // p = rows 0-2 x (p, 1), whatever the flags.
    void mTransformPoint(tVector3* p) const;
    void mTransformPointTo(tVector3* out, const tVector3* in) const;
    // (x, y, z, w) = this x (in, 1); w is 1 for an affine matrix.
    void mTransformPoint4(float* out, const tVector3* in) const;
    // out = R x in, R the upper-left 3x3 (no translation).
    void mRotateVectorTo(tVector3* out, const tVector3* in) const;
    // p = R^T x (p - t), t the translation column.
    void mInverseTransformPoint(tVector3* p) const;
    void mInverseTransformPointTo(tVector3* out, const tVector3* in) const;
    // out = R^T x in.
    void mInverseRotateVectorTo(tVector3* out, const tVector3* in) const;

private:
    // this = this x R, R the identity but for c, -s in row a and s, c in row b at
    // columns a and b.
    void mRotatePlane(int32_t a, int32_t b, float c, float s);
    // The 16 elements of this x other into out (not this's own): the kind's sums, a
    // bottom row of (0, 0, 0, 1) when both are affine, other's when only this is.
    void mComputeProduct(const tMatrix4& other, float* out) const;

    float fM[16];
    uint8_t fIdentity;
    uint8_t fAffine;
};
