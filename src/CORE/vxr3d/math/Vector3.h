#pragma once
#include <cmath>

// The square-root routine slot that lengths go through (MathRoutines.h fills it): out =
// the square root of x, never null; and the generic routine it holds in every build.
using tSqrtRoutine = void (*)(float x, float* out);
extern tSqrtRoutine gSqrtRoutine;
// The double-precision square root of x, rounded back to float.
void GenericSqrt(float x, float* out);

// A vector of three floats, x, y, z in that order and nothing else: a plain value.
// Lengths go through the square-root routine slot (MathRoutines.h). Division is a true
// division by the scalar, not a multiplication by its reciprocal.
class tVector3 {
public:
    tVector3() = default;  // components undefined, as a plain float triple
    tVector3(float x, float y, float z) : fX(x), fY(y), fZ(z) {}

    tVector3 operator+(const tVector3& other) const { return {fX + other.fX, fY + other.fY, fZ + other.fZ}; }
    tVector3 operator-(const tVector3& other) const { return {fX - other.fX, fY - other.fY, fZ - other.fZ}; }
    tVector3& operator+=(const tVector3& other);
    tVector3& operator-=(const tVector3& other);
    tVector3 operator*(float s) const { return {fX * s, fY * s, fZ * s}; }
    tVector3& operator*=(float s);
    tVector3 operator/(float s) const { return {fX / s, fY / s, fZ / s}; }
    tVector3& operator/=(float s);

    tVector3 mCross(const tVector3& other) const;
    float mDot(const tVector3& other) const { return fX * other.fX + fY * other.fY + fZ * other.fZ; }
    // The generic routine's result is worked out here, without the call through the slot.
    float mLength() const
    {
        const float squared = fX * fX + fY * fY + fZ * fZ;
        if (gSqrtRoutine == &GenericSqrt)
            return static_cast<float>(std::sqrt(static_cast<double>(squared)));
        float length;
        gSqrtRoutine(squared, &length);
        return length;
    }
    // Scales to length 1 and returns true when the length is at least 1e-7; otherwise
    // (shorter, or NaN) the vector becomes (0, 0, 0) and the result is false.
    bool mNormalize();
    // All three components finite (neither infinite nor NaN).
    bool mIsFinite() const { return std::isfinite(fX) && std::isfinite(fY) && std::isfinite(fZ); }

    // True when any component differs; a NaN component always differs, so a vector
    // holding one is unequal to itself. == is its exact negation.
    bool operator!=(const tVector3& other) const { return fX != other.fX || fY != other.fY || fZ != other.fZ; }
    bool operator==(const tVector3& other) const { return !(*this != other); }

    float fX;
    float fY;
    float fZ;
};
