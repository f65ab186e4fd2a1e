#include "CORE/vxr3d/math/Matrix4.h"

tMatrix4::tMatrix4(int32_t mode)
    : fM{}, fIdentity(0), fAffine(0)
{
    if (mode != 0) {
        mSetIdentity();
        fAffine = mode == 1 ? 1 : 0;
    }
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
