#include "CORE/vxr3d/math/Matrix4.h"

#include <gtest/gtest.h>

TEST(Matrix4, ModesAndFlags)
{
    const tMatrix4 affine(1);
    EXPECT_EQ(affine.mIsIdentity(), 1);
    EXPECT_EQ(affine.mIs3x4(), 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(affine.mGetElement(r, c), r == c ? 1.0f : 0.0f);

    const tMatrix4 general(2);
    EXPECT_EQ(general.mIsIdentity(), 1);
    EXPECT_EQ(general.mIs3x4(), 0);
}

TEST(Matrix4, ElementAccessClearsIdentityAndSetIdentityRestores)
{
    tMatrix4 m(1);
    m.mGetElements()[3] = 5.0f;
    EXPECT_EQ(m.mIsIdentity(), 0);
    EXPECT_EQ(m.mGetElement(0, 3), 5.0f);
    m.mSetIdentity();
    EXPECT_EQ(m.mIsIdentity(), 1);
    EXPECT_EQ(m.mGetElement(0, 3), 0.0f);
    EXPECT_EQ(m.mIs3x4(), 1);   // the 3x4 flag is left alone

    m.mSet3x4(7);
    EXPECT_EQ(m.mIs3x4(), 1);
    m.mSet3x4(0);
    EXPECT_EQ(m.mIs3x4(), 0);
}
