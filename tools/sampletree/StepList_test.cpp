// The step list of the sample tree: read back with every bad line named, replayed with
// its folders moved, stopped at a failing command, and trees compared file by file.
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/sampletree/SampleTree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace nStepListTest {
namespace {

// One malformed list with the error expected for it. fError is joined to the test folder's path,
// so it starts with the file name "steps".
struct tBadList {
    const char* fText;
    const char* fError;
};

const tBadList kBadLists[] = {
    {"stage\t/s\ntree\t/t\n", "steps:1: a step list begins with its tree and stage lines"},
    {"tree\t/t\nstep\tx\n", "steps:2: a step list begins with its tree and stage lines"},
    {"tree\t/t\tmore\nstage\t/s\n", "steps:1: a step list begins"},
    {"tree\t/t\nstage\t/s\nrun\t/bin/true\n", "steps:3: a command before the first step"},
    {"tree\t/t\nstage\t/s\nstep\tx\nrun\t\n", "steps:4: a command without its program"},
    {"tree\t/t\nstage\t/s\nstep\n", "steps:3: a step line names its one output"},
    {"tree\t/t\nstage\t/s\nstep\tx\nwalk\t/bin/true\n", "steps:4: unknown line \"walk\""},
    {"tree\t/t\nstage\t/s\nstage\t/u\n", "steps:3: a step list begins"},
    {"", "steps: no tree and stage lines"},
};

class StepListBadTest : public ::testing::TestWithParam<tBadList> {};

// The expected text is searched for within the error, so a row may hold just the beginning of a
// message.
TEST_P(StepListBadTest, IsRefusedWithItsLine)
{
    nPlatform::tTestFolder folder;
    folder.Write("steps", GetParam().fText);
    const std::string error = nToolTest::ErrorOf([&] { nSampleTree::ReadStepList(folder / "steps"); });
    EXPECT_NE(error.find(folder / GetParam().fError), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, StepListBadTest, ::testing::ValuesIn(kBadLists));

// The steps' tree and stage ("data" and "data_stage", one the other's prefix) move to
// the replay's folders; an argument outside them stays.
TEST(StepListTest, AReplayRunsEveryCommandInOrderWithTheFoldersMoved)
{
    nPlatform::tTestFolder folder;
    folder.Write("source.txt", "source");
    // The first step creates both folders and fills the stage; the second copies from the stage
    // into the tree. The copy works only if the commands run in list order.
    folder.Write("steps", "tree\t/old/data\nstage\t/old/data_stage\n"
                          "step\t/old/data/sub/a.txt\n"
                          "run\t/bin/mkdir\t-p\t/old/data/sub\t/old/data_stage\n"
                          "run\t/bin/cp\t" +
                              folder / "source.txt" +
                              "\t/old/data_stage/copy.txt\n"
                              "step\t/old/data/sub/a.txt\n"
                              "run\t/bin/cp\t/old/data_stage/copy.txt\t/old/data/sub/a.txt\n");
    const nSampleTree::tStepList list = nSampleTree::ReadStepList(folder / "steps");
    EXPECT_EQ(list.fTree, "/old/data");
    EXPECT_EQ(list.fStage, "/old/data_stage");
    // An assertion that ends the test, because the lines below index into fSteps.
    ASSERT_EQ(list.fSteps.size(), 2u);
    EXPECT_EQ(list.fSteps[0].fCommands.size(), 2u);
    // Reading leaves the recorded paths as they are; the folders move during the replay.
    EXPECT_EQ(list.fSteps[1].fCommands.at(0),
              (std::vector<std::string>{"/bin/cp", "/old/data_stage/copy.txt", "/old/data/sub/a.txt"}));
    nSampleTree::ReplaySteps(list, folder / "tree", folder / "stage");
    EXPECT_EQ(nTools::ReadWholeFile(folder / "tree/sub/a.txt"), "source");
    EXPECT_EQ(nTools::ReadWholeFile(folder / "stage/copy.txt"), "source");
    std::error_code error;
    // "/old/data" is also the beginning of "/old/data_stage". A replacement that ignored where the
    // folder name ends would turn "/old/data_stage/copy.txt" into "tree_stage/copy.txt" under the
    // test folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "tree_stage", error));
}

// The second step would create the tree folder, so its absence afterwards shows that nothing ran
// past the failure.
TEST(StepListTest, AFailingCommandStopsTheReplayNamingItsStep)
{
    nPlatform::tTestFolder folder;
    folder.Write("steps", "tree\t/old/data\nstage\t/old/stage\n"
                          "step\t/old/data/a\nrun\t/bin/false\n"
                          "step\t/old/data/b\nrun\t/bin/mkdir\t/old/data\n");
    const std::string error = nToolTest::ErrorOf([&] {
        nSampleTree::ReplaySteps(nSampleTree::ReadStepList(folder / "steps"), folder / "tree", folder / "stage");
    });
    EXPECT_EQ(error, "step /old/data/a: /bin/false ended with 1");
    std::error_code missing;
    EXPECT_FALSE(std::filesystem::exists(folder / "tree", missing));
    // A program that cannot be started is reported differently from one that ends with a non-zero
    // status.
    folder.Write("none", "tree\t/t\nstage\t/s\nstep\tx\nrun\t/no/such/program\n");
    const std::string unknown = nToolTest::ErrorOf([&] {
        nSampleTree::ReplaySteps(nSampleTree::ReadStepList(folder / "none"), folder / "tree", folder / "stage");
    });
    // rfind from position 0 tests how the message starts and leaves the text after the program's
    // name open.
    EXPECT_EQ(unknown.rfind("step x: cannot start /no/such/program", 0), 0u) << unknown;
}

TEST(StepListTest, TreesCompareFileByFileInPathOrder)
{
    nPlatform::tTestFolder folder;
    folder.Write("a/same.txt", "same");
    folder.Write("b/same.txt", "same");
    // Offsets count from 0: "abcdef" and "abcXef" first differ at byte 3.
    folder.Write("a/sub/changed.bin", "abcdef");
    folder.Write("b/sub/changed.bin", "abcXef");
    // When one file is the beginning of the other, the difference is placed at the shorter one's
    // length, here 3.
    folder.Write("a/sub/longer.bin", "abc");
    folder.Write("b/sub/longer.bin", "abcd");
    folder.Write("a/first.only", "1");
    folder.Write("b/z/second.only", "2");
    const std::vector<nSampleTree::tTreeDifference> differences = nSampleTree::CompareTrees(folder / "a", folder / "b");
    // The loop below indexes expected by the position in differences, so a longer result must end
    // the test here.
    ASSERT_EQ(differences.size(), 4u);
    // Files from both trees share one sorted sequence, whichever side they are on; the equal
    // same.txt gives no entry.
    const std::pair<const char*, const char*> expected[] = {
        {"first.only", "only in the first"},
        {"sub/changed.bin", "differs at byte 3"},
        {"sub/longer.bin", "differs at byte 3"},
        {"z/second.only", "only in the second"},
    };
    for (size_t i = 0; i < differences.size(); ++i) {
        EXPECT_EQ(differences[i].fPath, expected[i].first);
        EXPECT_EQ(differences[i].fWhat, expected[i].second);
    }
    EXPECT_TRUE(nSampleTree::CompareTrees(folder / "a", folder / "a").empty());
    // A missing folder is an error and does not count as an empty tree.
    EXPECT_NE(nToolTest::ErrorOf([&] { nSampleTree::CompareTrees(folder / "a", folder / "none"); }).find("cannot read"),
              std::string::npos);
}

}  // namespace
}  // namespace nStepListTest
