// Ship names from a real string table in a folder of the test's own.
#include "entity/ship/EntityNameManager.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Narrows each character to one byte, which keeps only ASCII text intact; the names in these
// tables are ASCII.
std::string Utf8(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

struct EntityNames : ::testing::Test {
    EntityNames()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        // A row with an empty tag adds an alternative to the tag above it, so CA has three names,
        // FF has one and the table has four entries.
        nTestFiles::WriteUtf16(fFolder / tEntityNameManager::kFile,
                               u"|CA|Valiant\n||Resolute\n||Dauntless\n|FF|Swift\n");
    }
    nPlatform::tTestFolder fFolder;
    tEntityNameManager fNames;
};

TEST_F(EntityNames, ThreeAlternativesGiveThreeNamesThenOneRepeats)
{
    ASSERT_TRUE(fNames.LoadIfNeeded());
    std::set<std::string> names;
    // The random pick may hit a used name, but the fallback scan still makes three picks give
    // three different names; the set leaves their order open.
    for (int32_t i = 0; i < 3; ++i)
        names.insert(Utf8(fNames.PickName("CA")));
    EXPECT_EQ(names, (std::set<std::string>{"Valiant", "Resolute", "Dauntless"}));
    // With CA used up, the fourth pick repeats one of the three and the used count stays at 3.
    EXPECT_EQ(names.count(Utf8(fNames.PickName("CA"))), 1u);
    EXPECT_EQ(fNames.UsedCount(), 3);
}

TEST_F(EntityNames, LoadsOnceAndReloadsAfterAClearWithNoNamesUsed)
{
    ASSERT_TRUE(fNames.LoadIfNeeded());
    const tString first = fNames.PickName("FF");
    // A changed file is not read again while loaded.
    nTestFiles::WriteUtf16(fFolder / tEntityNameManager::kFile, u"|FF|Other\n");
    ASSERT_TRUE(fNames.LoadIfNeeded());
    // Four entries means the first table is still held; the rewritten file has only one.
    EXPECT_EQ(fNames.mGetEntryCount(), 4);
    // The copy stays valid after later picks.
    for (int32_t i = 0; i < 50; ++i)
        fNames.PickName("CA");
    EXPECT_EQ(Utf8(first), "Swift");
    fNames.mClear();
    EXPECT_FALSE(fNames.IsLoaded());
    EXPECT_EQ(fNames.UsedCount(), 0);
    ASSERT_TRUE(fNames.LoadIfNeeded());
    EXPECT_EQ(Utf8(fNames.PickName("FF")), "Other");
}

}  // namespace
