/*
 * Exercises the swap of a finished folder into a wanted name, and the scan that cleans up after an
 * interrupted swap. The tests build small folder trees on disk, make the call, then compare sorted
 * names and file texts, so a lost folder and a leftover one both show. The switch that refuses the
 * folder exchange outlives a single test, so the tests that set it put it back to false.
 */
#include "platform/ReplaceFolder.h"

#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace nReplaceFolderTest {

namespace {

namespace fs = std::filesystem;
using nPlatform::ReadFileText;
using tNames = std::vector<std::string>;

// A directory iterator gives entries in no fixed order; sorting lets the result be compared with a
// literal list. Files and folders are both listed, one level deep.
tNames Names(const std::string& folder)
{
    tNames names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct tReplaceCase {
    const char* fName;
    bool fTargetExists;
    bool fExchangeRefused;
};

void PrintTo(const tReplaceCase& c, std::ostream* out)
{
    *out << c.fName;
}

class ReplaceFolderTest : public testing::TestWithParam<tReplaceCase> {
protected:
    // Runs after a failed ASSERT too, so a refused exchange does not carry over into the next
    // test.
    void TearDown() override { nPlatform::SetFolderExchangeRefused(false); }

    nPlatform::tTestFolder fFolder;
};

TEST_P(ReplaceFolderTest, TheBuiltFolderTakesTheNameAndNothingElseStays)
{
    const tReplaceCase& c = GetParam();
    nPlatform::SetFolderExchangeRefused(c.fExchangeRefused);
    if (c.fTargetExists) {
        fFolder.Write("save/old.txt", "old");
        // both.txt lies in both folders with different text, and old.txt only in the old one: a
        // merge of the two folders would leave old.txt behind and fail the name check.
        fFolder.Write("save/both.txt", "old both");
    }
    fFolder.Write("save.new/both.txt", "new both");
    fFolder.Write("save.new/new.txt", "new");

    const nPlatform::tFolderReplaceResult result = nPlatform::ReplaceFolder(fFolder / "save", fFolder / "save.new");

    ASSERT_TRUE(result) << result.fText;
    EXPECT_EQ(Names(fFolder.Path()), tNames{"save"});
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(Names(fFolder / "save"), (tNames{"both.txt", "new.txt"}));
    EXPECT_EQ(ReadFileText(fFolder / "save/both.txt"), "new both");
}

const tReplaceCase kReplaceCases[] = {
    {"NewTarget", false, false},
    {"Exchange", true, false},
    {"TwoRenames", true, true},
    {"NewTargetWithoutExchange", false, true},
};

// The names become part of the test names, so gtest needs them unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFolderTest, testing::ValuesIn(kReplaceCases),
                         [](const testing::TestParamInfo<tReplaceCase>& info) { return info.param.fName; });

TEST(ReplaceFolderFailureTest, AMissingBuiltFolderLeavesTheTargetAsItWas)
{
    nPlatform::tTestFolder folder;
    folder.Write("save/old.txt", "old");
    // Both passes use the same folder, so the second also relies on the first having left "save"
    // untouched.
    for (bool refused : {false, true}) {
        nPlatform::SetFolderExchangeRefused(refused);
        const nPlatform::tFolderReplaceResult result = nPlatform::ReplaceFolder(folder / "save", folder / "gone");
        EXPECT_FALSE(result);
        EXPECT_NE(result.fText.find("gone"), std::string::npos) << result.fText;
        EXPECT_EQ(Names(folder.Path()), tNames{"save"});
        EXPECT_EQ(ReadFileText(folder / "save/old.txt"), "old");
    }
    nPlatform::SetFolderExchangeRefused(false);
    // The source exists here, so the empty target name is the only cause for refusal.
    EXPECT_FALSE(nPlatform::ReplaceFolder("", folder / "save"));
}

struct tRecoverCase {
    const char* fName;
    tNames fBefore;     // folders made, each holding a file "from" with its own name
    tNames fAfter;      // folder names after the scan
    const char* fSave;  // what "save/from" holds afterwards; empty: no "save"
};

void PrintTo(const tRecoverCase& c, std::ostream* out)
{
    *out << c.fName;
}

class RecoverReplacedFoldersTest : public testing::TestWithParam<tRecoverCase> {};

TEST_P(RecoverReplacedFoldersTest, PutsBackWhatACrashLeftAside)
{
    const tRecoverCase& c = GetParam();
    nPlatform::tTestFolder folder;
    // The text records the folder's starting name, so "save/from" tells which folder ended up as
    // "save": "save.qvold.3" means the one set aside came back.
    for (const std::string& name : c.fBefore)
        folder.Write(name + "/from", name);

    nPlatform::RecoverReplacedFolders(folder.Path());

    EXPECT_EQ(Names(folder.Path()), c.fAfter);
    if (*c.fSave != '\0') {
        EXPECT_EQ(ReadFileText(folder / "save/from"), c.fSave);
    }
}

// The names in fAfter must be listed in sorted order, since Names() returns them so; ".qvold.4"
// therefore comes before "plain".
const tRecoverCase kRecoverCases[] = {
    {"AsideWithoutOriginal", {"save.qvold.3"}, {"save"}, "save.qvold.3"},
    {"AsideBesideOriginal", {"save", "save.qvold.3"}, {"save"}, "save"},
    {"OtherNamesStay",
     {"save.qvold.", "save.qvold.x1", ".qvold.4", "plain"},
     {".qvold.4", "plain", "save.qvold.", "save.qvold.x1"},
     ""},
    {"Nothing", {"save"}, {"save"}, "save"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecoverReplacedFoldersTest, testing::ValuesIn(kRecoverCases),
                         [](const testing::TestParamInfo<tRecoverCase>& info) { return info.param.fName; });

}  // namespace

}  // namespace nReplaceFolderTest
