/*
 * Takes the part through registration, start, load, look-up and stop, with tStringTag as a client
 * that reaches it by the static accessor.
 */
#include "Vantor/Base/StrMgr/StrManagerPart.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/Base/StrMgr/StringTag.h"

#include <gtest/gtest.h>

namespace {

TEST(StrManagerPart, ServesItsTableThroughTheAccessorUntilItStops)
{
    nPlatform::tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    nTestFiles::WriteUtf16(temp / "assets/strings/strings.txt", u"|RANK|Ensign\n||Lieutenant\n||Captain\n");

    tPart::tRegistrySandbox sandbox;
    EXPECT_FALSE(tStrManagerPart::IsAvailable());
    tgStrManager part;
    tPart::mSelectAll();
    tPart::mStartAll();
    ASSERT_EQ(tStrManagerPart::Instance(), &part);
    ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("assets/strings/strings.txt", false));

    tStringTag rank("RANK");
    // mGetIndex only reads the cached value, so it shows -1 until mGetVariantCount below makes the
    // tag look up its key and store 1.
    EXPECT_EQ(rank.mGetIndex(), -1);
    EXPECT_EQ(rank.mGetVariantCount(), 3);
    EXPECT_EQ(rank.mGetIndex(), 1);
    EXPECT_TRUE(rank.mGetString() == tString("Ensign"));
    EXPECT_TRUE(rank.mGetVariant(2) == tString("Captain"));
    EXPECT_TRUE(rank.mHasVariant(2));
    EXPECT_FALSE(rank.mHasVariant(3));
    EXPECT_TRUE(rank.mGetVariant(3) == tString("???"));
    EXPECT_EQ(part.mGetVariantCount("RANK"), 3);
    // Index 1 starts the group, so the search covers all three ranks and finds the second.
    EXPECT_TRUE(part.mContainsText(1, tString("Lieutenant")));

    // An unknown key resolves to 0 and stays cached; a new key resolves again.
    tStringTag missing("NOPE");
    EXPECT_TRUE(missing.mGetString() == tString("???"));
    EXPECT_EQ(missing.mGetIndex(), 0);
    missing.mSet("RANK-A-VERY-LONG-KEY");
    // Fifteen of the 20 characters fit the key buffer, so "G-KEY" is cut off.
    EXPECT_STREQ(missing.mGetKey(), "RANK-A-VERY-LON");
    EXPECT_EQ(missing.mGetIndex(), -1);

    tPart::mStopAll();
    EXPECT_TRUE(part.mGetString(1) == tString("???"));
}

}  // namespace
