/*
 * Follows the record through noting, taking and being empty again.
 */
#include "platform/StartFailure.h"

#include <gtest/gtest.h>

TEST(StartFailure, TheFirstCauseIsKeptUntilTaken)
{
    // The record is shared by the whole process, so whatever was noted earlier is dropped first.
    nPlatform::TakeStartFailureCause();
    EXPECT_EQ(nPlatform::TakeStartFailureCause(), "");
    nPlatform::NoteStartFailure("fonts archive not found: /data/assets/fonts.zip");
    nPlatform::NoteStartFailure("cannot open the view");
    EXPECT_EQ(nPlatform::TakeStartFailureCause(), "fonts archive not found: /data/assets/fonts.zip");
    EXPECT_EQ(nPlatform::TakeStartFailureCause(), "");
}
