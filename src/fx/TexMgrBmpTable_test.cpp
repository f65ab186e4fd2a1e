/*
 * Checks the process's texture table through its public calls: sharing by name, reuse of freed
 * entries, refused handles, failed loads, a failed mInit and the list of tables. The loading tests
 * write small images and then follow the handle, its count and its image pointer. The expected
 * handle numbers rest on the table starting each test with no entry in use.
 */
#include "fx/TexMgrBmpTable.h"

#include "fx/VQXTexMgr.h"
#include "fx/testing/FxTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nFxTest::FxTest;
using nFxTest::SolidBmp;

class TexMgrBmpTableTest : public FxTest {
protected:
    tTexMgrBmpTable& fTable = tTexMgrBmpTable::GameTable();
};

TEST_F(TexMgrBmpTableTest, OneNameInTwoLetterCasesSharesOneHandle)
{
    Write("A.BMP", SolidBmp("#ff0000"));
    const uint32_t first = fTable.mLoad("A.BMP");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(fTable.mLoad("a.bmp"), first);
    EXPECT_EQ(fTable.mGetRefCount(first), 2);
    fTable.mRelease(first);
    EXPECT_EQ(fTable.mGetRefCount(first), 1);
    EXPECT_NE(fTable.mGetTexture(first), nullptr);
    fTable.mRelease(first);
    EXPECT_EQ(fTable.mGetRefCount(first), 0);
    EXPECT_EQ(fTable.mGetTexture(first), nullptr);
}

TEST_F(TexMgrBmpTableTest, ReleasesOfInvalidOrFreeHandlesChangeNothing)
{
    Write("a.bmp", SolidBmp("#ff0000"));
    const uint32_t handle = fTable.mLoad("a.bmp");
    ASSERT_EQ(handle, 1u);
    // 0 and 4097 lie just outside the handle range, while 2 and 4096 are in range but free, so
    // both refusals in mRelease are met.
    for (const uint32_t other : {0u, 4097u, 2u, 4096u}) {
        fTable.mRelease(other);
        EXPECT_EQ(fTable.mGetRefCount(handle), 1) << other;
        EXPECT_EQ(fTable.mGetRefCount(other), 0) << other;
    }
    EXPECT_STREQ(fTable.mGetTexture(handle)->mGetName(), "a.bmp");
}

TEST_F(TexMgrBmpTableTest, AFreedEntryTakesTheNextNewName)
{
    for (int i = 1; i <= 6; ++i)
        Write("t" + std::to_string(i) + ".bmp", SolidBmp("#00ff00"));
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(fTable.mLoad(("t" + std::to_string(i) + ".bmp").c_str()), static_cast<uint32_t>(i));
    fTable.mRelease(5);
    EXPECT_EQ(fTable.mGetTexture(5), nullptr);
    // Handles 1 to 4 are still in use, so 5 is the lowest free entry and the new name must land
    // there.
    EXPECT_EQ(fTable.mLoad("t6.bmp"), 5u);
    EXPECT_STREQ(fTable.mGetTexture(5)->mGetName(), "t6.bmp");
    EXPECT_EQ(tVQXTexMgrEx::GetTexture(&fTable, 5), fTable.mGetTexture(5));
    EXPECT_EQ(tVQXTexMgrEx::GetTexture(nullptr, 5), nullptr);
}

TEST_F(TexMgrBmpTableTest, FailuresGiveNoHandleAndLeaveTheEntryFree)
{
    Write("bad.bmp", nFxTest::tBytes{'B', 'M', 1, 2, 3});
    EXPECT_EQ(fTable.mLoad(nullptr), 0u);
    EXPECT_EQ(fTable.mLoad(""), 0u);
    EXPECT_EQ(fTable.mLoad("missing.bmp"), 0u);
    EXPECT_EQ(fTable.mLoad("bad.bmp"), 0u);
    EXPECT_EQ(fTable.mGetRefCount(1), 0);
    Write("good.bmp", SolidBmp("#0000ff"));
    // Handle 1 shows that none of the failed loads used up an entry.
    EXPECT_EQ(fTable.mLoad("good.bmp"), 1u);
}

TEST_F(TexMgrBmpTableTest, ATableWhoseEntriesCannotBeMadeLoadsNothing)
{
    Write("a.bmp", SolidBmp("#ff0000"));
    // Entries 0 to 99 are made before index 100 fails, so this also covers dropping a partly
    // filled table. The switch resets itself, which lets the second mInit succeed.
    tTexMgrBmpTable::FailEntryForTesting(100);
    EXPECT_FALSE(fTable.mInit());
    EXPECT_FALSE(fTable.mHasEntries());
    EXPECT_EQ(fTable.mLoad("a.bmp"), 0u);
    ASSERT_TRUE(fTable.mInit());
    EXPECT_EQ(fTable.mLoad("a.bmp"), 1u);
}

TEST_F(TexMgrBmpTableTest, TablesListNewestFirst)
{
    ASSERT_EQ(tTexMgrBmpTable::First(), &fTable);
    {
        // The inner block limits the life of this table; its destructor must put fTable back at
        // the head.
        tTexMgrBmpTable second(7);
        EXPECT_EQ(tTexMgrBmpTable::First(), &second);
        EXPECT_EQ(second.mGetNext(), &fTable);
        EXPECT_EQ(second.mGetId(), 7);
    }
    EXPECT_EQ(tTexMgrBmpTable::First(), &fTable);
    EXPECT_EQ(fTable.mGetId(), 0);
}

}  // namespace
