#include "CORE/vxr3d/math/Matrix4.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/MathRoutines.h"

#include <cmath>
#include <cstring>

namespace {

// Four floats in one value (a compiler vector: lane-wise IEEE operations, no contraction).
typedef float tFloat4 __attribute__((vector_size(16)));

tFloat4 LoadFloat4(const float* at)
{
    tFloat4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void StoreFloat4(float* at, tFloat4 value)
{
    std::memcpy(at, &value, sizeof value);
}

// R^T x (x, y, z), R the upper-left 3x3 of m.
tVector3 InverseRotated(const float* m, float x, float y, float z)
{
    return {m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z};
}

}  // namespace

tMatrix4::tMatrix4(int32_t mode) : fM{}, fIdentity(0), fAffine(0)
{
    if (mode != 0) {
        mSetIdentity();
        fAffine = mode == 1 ? 1 : 0;
    }
}

tMatrix4::tMatrix4(const float (&elements)[16]) : fIdentity(0), fAffine(0)
{
    std::memcpy(fM, elements, sizeof fM);
}

void tMatrix4::mSetIdentity()
{
    for (int32_t i = 0; i < 16; ++i)
        fM[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    fIdentity = 1;
}

float* tMatrix4::mGetElements()
{
    fIdentity = 0;
    return fM;
}

void tMatrix4::mRotatePlane(int32_t a, int32_t b, float c, float s)
{
    if (fIdentity != 0) {
        fM[5 * a] = c;
        fM[4 * a + b] = -s;
        fM[4 * b + a] = s;
        fM[5 * b] = c;
    } else {
        const int32_t rows = fAffine != 0 ? 3 : 4;
        for (int32_t r = 0; r < rows; ++r) {
            float* row = fM + 4 * r;
            const float ma = row[a];
            const float mb = row[b];
            row[a] = ma * c + mb * s;
            row[b] = mb * c - ma * s;
        }
    }
    fIdentity = 0;
}

void tMatrix4::mRotateX(int16_t angle)
{
    mRotatePlane(1, 2, CosTable(angle), SinTable(angle));
}

// About y the matrix holds s above and -s below the diagonal: the plane (0, 2) with the
// sine's sign turned. x + y * -s and x - y * s are the same float, as are the sums in
// either order, so this computes what the rotation's own formulas give.
void tMatrix4::mRotateY(int16_t angle)
{
    mRotatePlane(0, 2, CosTable(angle), -SinTable(angle));
}

void tMatrix4::mRotateZ(int16_t angle)
{
    mRotatePlane(0, 1, CosTable(angle), SinTable(angle));
}

void tMatrix4::mRotateXRad(float angle)
{
    mRotatePlane(1, 2, std::cos(angle), std::sin(angle));
}

void tMatrix4::mRotateYRad(float angle)
{
    mRotatePlane(0, 2, std::cos(angle), -std::sin(angle));
}

void tMatrix4::mRotateZRad(float angle)
{
    mRotatePlane(0, 1, std::cos(angle), std::sin(angle));
}

void tMatrix4::mScale(float sx, float sy, float sz)
{
    if (fIdentity != 0) {
        fM[0] = sx;
        fM[5] = sy;
        fM[10] = sz;
    } else {
        const int32_t rows = fAffine != 0 ? 3 : 4;
        for (int32_t r = 0; r < rows; ++r) {
            fM[4 * r] *= sx;
            fM[4 * r + 1] *= sy;
            fM[4 * r + 2] *= sz;
        }
    }
    fIdentity = 0;
}

void tMatrix4::mSetTranslation(float x, float y, float z)
{
    fM[3] = x;
    fM[7] = y;
    fM[11] = z;
    fIdentity = 0;
}

void tMatrix4::mTranslateGlobal(float x, float y, float z)
{
    fM[3] += x;
    fM[7] += y;
    fM[11] += z;
    fIdentity = 0;
}

void tMatrix4::mTranslateLocal(float x, float y, float z)
{
    if (fIdentity != 0) {
        fM[3] = x;
        fM[7] = y;
        fM[11] = z;
    } else {
        const int32_t rows = fAffine != 0 ? 3 : 4;
        for (int32_t r = 0; r < rows; ++r) {
            float* row = fM + 4 * r;
            row[3] += row[0] * x + row[1] * y + row[2] * z;
        }
    }
    fIdentity = 0;
}

void tMatrix4::mComputeProduct(const tMatrix4& other, float* out) const
{
    if (gMatMulRoutine != nullptr) {
        gMatMulRoutine(fM, other.fM, out);
        return;
    }
    // A row of the product is four columns at once: lane-wise the same IEEE operations
    // in the same order as the sums written out per element.
    const tFloat4 o0 = LoadFloat4(other.fM);
    const tFloat4 o1 = LoadFloat4(other.fM + 4);
    const tFloat4 o2 = LoadFloat4(other.fM + 8);
    const tFloat4 o3 = LoadFloat4(other.fM + 12);
    const bool thisAffine = fAffine != 0;
    const bool otherAffine = other.fAffine != 0;
    const int32_t rows = thisAffine ? 3 : 4;
    for (int32_t r = 0; r < rows; ++r) {
        const float* row = fM + 4 * r;
        // With other affine (bottom row (0, 0, 0, 1)) columns 0-2 have three terms and
        // column 3 adds this's own; adding -0.0 leaves a sum exactly as it is.
        const tFloat4 last = otherAffine ? tFloat4{-0.0f, -0.0f, -0.0f, row[3]} : row[3] * o3;
        StoreFloat4(out + 4 * r, row[0] * o0 + row[1] * o1 + row[2] * o2 + last);
    }
    if (thisAffine && otherAffine)
        StoreFloat4(out + 12, tFloat4{0.0f, 0.0f, 0.0f, 1.0f});
    else if (thisAffine)
        StoreFloat4(out + 12, o3);  // (0, 0, 0, 1) x other is other's bottom row
}

void tMatrix4::mMultiply(const tMatrix4* other)
{
    const uint8_t affine = fAffine != 0 && other->fAffine != 0 ? 1 : 0;
    float product[16];
    mComputeProduct(*other, product);
    std::memcpy(fM, product, sizeof fM);
    fIdentity = 0;
    fAffine = affine;
}

void tMatrix4::mSetProduct(tMatrix4* out, const tMatrix4* other) const
{
    const uint8_t affine = fAffine != 0 && other->fAffine != 0 ? 1 : 0;
    if (out == this || out == other) {
        // Not allowed, but cheap to make safe: the operands are read before out is written.
        float product[16];
        mComputeProduct(*other, product);
        std::memcpy(out->fM, product, sizeof product);
    } else {
        mComputeProduct(*other, out->fM);
    }
    out->fIdentity = 0;
    out->fAffine = affine;
}

void tMatrix4::mTransformPoint(tVector3* p) const
{
    mTransformPointTo(p, p);
}

void tMatrix4::mTransformPointTo(tVector3* out, const tVector3* in) const
{
    const float x = in->fX;
    const float y = in->fY;
    const float z = in->fZ;
    out->fX = fM[0] * x + fM[1] * y + fM[2] * z + fM[3];
    out->fY = fM[4] * x + fM[5] * y + fM[6] * z + fM[7];
    out->fZ = fM[8] * x + fM[9] * y + fM[10] * z + fM[11];
}

void tMatrix4::mTransformPoint4(float* out, const tVector3* in) const
{
    if (gTransformPoint4Routine != nullptr) {
        gTransformPoint4Routine(fM, in, out);
        return;
    }
    const float x = in->fX;
    const float y = in->fY;
    const float z = in->fZ;
    out[0] = fM[0] * x + fM[1] * y + fM[2] * z + fM[3];
    out[1] = fM[4] * x + fM[5] * y + fM[6] * z + fM[7];
    out[2] = fM[8] * x + fM[9] * y + fM[10] * z + fM[11];
    out[3] = fAffine != 0 ? 1.0f : fM[12] * x + fM[13] * y + fM[14] * z + fM[15];
}

void tMatrix4::mRotateVectorTo(tVector3* out, const tVector3* in) const
{
    const float x = in->fX;
    const float y = in->fY;
    const float z = in->fZ;
    out->fX = fM[0] * x + fM[1] * y + fM[2] * z;
    out->fY = fM[4] * x + fM[5] * y + fM[6] * z;
    out->fZ = fM[8] * x + fM[9] * y + fM[10] * z;
}

void tMatrix4::mInverseTransformPoint(tVector3* p) const
{
    mInverseTransformPointTo(p, p);
}

void tMatrix4::mInverseTransformPointTo(tVector3* out, const tVector3* in) const
{
    *out = InverseRotated(fM, in->fX - fM[3], in->fY - fM[7], in->fZ - fM[11]);
}

void tMatrix4::mInverseRotateVectorTo(tVector3* out, const tVector3* in) const
{
    if (gInverseRotateRoutine != nullptr) {
        gInverseRotateRoutine(fM, in, out);
        return;
    }
    *out = InverseRotated(fM, in->fX, in->fY, in->fZ);
}
