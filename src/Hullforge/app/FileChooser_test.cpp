/*
 * Drives the chooser as its owner and the window would, against real files in a scratch folder. A
 * test makes a request, which opens the chooser, feeds it picks, keys, characters or mouse
 * presses, and then asks again to see whether a path comes back. The fixture counts the callbacks
 * in fAnswers, which tells an accepted path from a refusal or a cancel. A table of cases at the
 * end checks the filter matching by itself.
 */
#include "Hullforge/app/FileChooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Hullforge/app/Trackball.h"

namespace {

class FileChooser : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder carries the running test's name, so the tests do not disturb each other's
        // files; it is emptied first because an earlier run may have left some behind.
        fFolder = std::filesystem::path(QV_BINARY_DIR) / "hullscope_test" / "chooser" /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(fFolder);
        std::filesystem::create_directories(fFolder / "sub");
        // The names probe the "*.mod" filter: "A.MOD" must pass despite its case, while
        // "notes.txt" and "model.mod.bak" must be left out.
        for (const char* name : {"b.mod", "A.MOD", "notes.txt", "sub/inner.mod", "model.mod.bak"})
            std::ofstream(fFolder / name) << "x";
        fRequest.fFilter = "*.mod";
        fRequest.fMustExist = true;
        fRequest.fStartFolder = fFolder.string();
        fChooser.mSetAnswered([this] { ++fAnswers; });
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const tChooserEntry& entry : fChooser.mEntries())
            names.push_back(entry.fName);
        return names;
    }
    std::filesystem::path fFolder;
    tFileDialogs::tRequest fRequest;
    tFileChooser fChooser;
    int fAnswers = 0;
};

TEST_F(FileChooser, ARequestOpensItListingFoldersAndModelFilesOnly)
{
    std::string chosen;
    EXPECT_FALSE(fChooser.mAskOpen(fRequest, chosen));
    EXPECT_TRUE(fChooser.mIsOpen());
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "sub", "A.MOD", "b.mod"}));
    // Entry 1 is "sub". Inside it, entry 0 is "..", which must resolve back to exactly the
    // starting path rather than to one ending in "sub/..".
    fChooser.mPick(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "inner.mod"}));
    fChooser.mPick(0);
    EXPECT_EQ(fChooser.mFolder(), fFolder.string());
}

TEST_F(FileChooser, OKAcceptsATypedPathAndTheNextRequestGetsIt)
{
    std::string chosen;
    fChooser.mAskOpen(fRequest, chosen);
    // The wrong last letter gives Backspace (key 8) something to remove. The backslash stays in
    // the typed text and is converted only when Enter (key 13) resolves the path.
    for (char c : std::string("sub\\inner.mox"))
        fChooser.mChar(c);
    fChooser.mKeyDown(8);
    fChooser.mChar('d');
    EXPECT_EQ(fChooser.mTyped(), "sub\\inner.mod");
    fChooser.mKeyDown(13);
    EXPECT_FALSE(fChooser.mIsOpen());
    EXPECT_EQ(fAnswers, 1);
    ASSERT_TRUE(fChooser.mAskOpen(fRequest, chosen));
    EXPECT_EQ(chosen, (fFolder / "sub" / "inner.mod").string());
    // The answer is given once.
    EXPECT_FALSE(fChooser.mAskOpen(fRequest, chosen));
}

TEST_F(FileChooser, APickedFileThenOKByMouseIsTheAnswer)
{
    std::string chosen;
    fChooser.mAskOpen(fRequest, chosen);
    // Row 3 is "b.mod", after "..", "sub" and "A.MOD"; five pixels in lies well inside a row 16
    // high.
    const tGLRect row = fChooser.mRowRect(3);
    fChooser.mMouseEvent(row.fLeft + 5, row.fTop + 5, nViewerMouse::kLeftPress);
    EXPECT_EQ(fChooser.mTyped(), "b.mod");
    const tGLRect ok = fChooser.mOKRect();
    fChooser.mMouseEvent(ok.fLeft + 5, ok.fTop + 5, nViewerMouse::kLeftPress);
    ASSERT_TRUE(fChooser.mAskOpen(fRequest, chosen));
    EXPECT_EQ(chosen, (fFolder / "b.mod").string());
}

TEST_F(FileChooser, APathThatDoesNotExistIsRefusedWithAMessage)
{
    std::string chosen;
    fChooser.mAskOpen(fRequest, chosen);
    fChooser.mSetTyped("missing.mod");
    EXPECT_FALSE(fChooser.mConfirm());
    EXPECT_TRUE(fChooser.mIsOpen());
    EXPECT_EQ(fChooser.mMessage(), "File not found: missing.mod");
    EXPECT_EQ(fAnswers, 0);
    // A typed folder is entered rather than answered.
    fChooser.mSetTyped("sub");
    EXPECT_FALSE(fChooser.mConfirm());
    EXPECT_EQ(fChooser.mFolder(), (fFolder / "sub").string());
    EXPECT_FALSE(fChooser.mHasAnswer());
}

TEST_F(FileChooser, CancelAndEscCloseItWithNothingToAnswer)
{
    // A preset value shows that a request without an answer leaves the caller's string alone.
    std::string chosen = "unchanged";
    fChooser.mAskOpen(fRequest, chosen);
    fChooser.mSetTyped("b.mod");
    const tGLRect cancel = fChooser.mCancelRect();
    EXPECT_TRUE(fChooser.mMouseEvent(cancel.fLeft + 3, cancel.fTop + 3, nViewerMouse::kLeftPress));
    EXPECT_FALSE(fChooser.mIsOpen());
    EXPECT_FALSE(fChooser.mHasAnswer());
    // Opens the chooser a second time, so that Esc (key 27) has something to close.
    EXPECT_FALSE(fChooser.mAskOpen(fRequest, chosen));
    fChooser.mKeyDown(27);
    EXPECT_FALSE(fChooser.mIsOpen());
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_EQ(fAnswers, 0);
    // Closed, it takes no event.
    EXPECT_FALSE(fChooser.mMouseEvent(1, 1, nViewerMouse::kLeftPress));
    EXPECT_FALSE(fChooser.mKeyDown('A'));
}

TEST_F(FileChooser, ASaveMayNameANewFileInAFolderThatExists)
{
    std::string chosen;
    // The request still has fMustExist set, but a save does not consult it.
    EXPECT_FALSE(fChooser.mAskSave(fRequest, chosen));
    fChooser.mSetTyped("new.mod");
    EXPECT_TRUE(fChooser.mConfirm());
    // This request collects the answer; the next one finds none and opens the chooser again. No
    // file is ever written, as the chooser just returns a path.
    fChooser.mAskSave(fRequest, chosen);
    EXPECT_EQ(chosen, (fFolder / "new.mod").string());
    fChooser.mAskSave(fRequest, chosen);
    fChooser.mSetTyped("nowhere/new.mod");
    EXPECT_FALSE(fChooser.mConfirm());
}

struct tFilterCase {
    const char* fName;
    const char* fFilter;
    bool fMatches;
};

class FilterMatch : public testing::TestWithParam<tFilterCase> {};

TEST_P(FilterMatch, NamesMatchTheirFilterWithoutRegardToCase)
{
    EXPECT_EQ(MatchesFilter(GetParam().fName, GetParam().fFilter), GetParam().fMatches);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterMatch,
                         testing::Values(tFilterCase{"ship.mod", "*.mod", true}, tFilterCase{"SHIP.MOD", "*.mod", true},
                                         tFilterCase{"ship.mod.bak", "*.mod", false},
                                         tFilterCase{"mod", "*.mod", false}, tFilterCase{"a.txt", "", true},
                                         tFilterCase{"a.txt", "*.*", true}),
                         [](const testing::TestParamInfo<tFilterCase>& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become underscores. The index keeps them unique: the two
                             // "a.txt" cases become "a_txt_4" and "a_txt_5".
                             std::string name;
                             for (const char* p = info.param.fName; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
