/*
 * Holds the in-place arithmetic, the cross product and the normalisation of the three-float
 * vector, the last resting on mLength.
 */
#include "CORE/vxr3d/math/Vector3.h"

#include "CORE/vxr3d/math/MathRoutines.h"

tVector3& tVector3::operator+=(const tVector3& other)
{
    fX += other.fX;
    fY += other.fY;
    fZ += other.fZ;
    return *this;
}

tVector3& tVector3::operator-=(const tVector3& other)
{
    fX -= other.fX;
    fY -= other.fY;
    fZ -= other.fZ;
    return *this;
}

tVector3& tVector3::operator*=(float s)
{
    fX *= s;
    fY *= s;
    fZ *= s;
    return *this;
}

tVector3& tVector3::operator/=(float s)
{
    // s is a copy, so dividing a vector by one of its own components uses the original value
    // throughout.
    fX /= s;
    fY /= s;
    fZ /= s;
    return *this;
}

tVector3 tVector3::mCross(const tVector3& other) const
{
    return {fY * other.fZ - fZ * other.fY, fZ * other.fX - fX * other.fZ, fX * other.fY - fY * other.fX};
}

bool tVector3::mNormalize()
{
    const float length = mLength();
    // A NaN length fails this comparison too, and so takes the zeroing path below.
    if (length >= 1e-7f) {
        fX /= length;
        fY /= length;
        fZ /= length;
        return true;
    }
    fX = 0.0f;
    fY = 0.0f;
    fZ = 0.0f;
    return false;
}
