/*
 * Checks path texts against a small folder tree on disk, comparing the resolved names with the
 * expected full paths. The fixture prepares folder A with a subfolder and keeps A as the base; the
 * cases then cover relative texts, volume prefixes, empty names and the global functions.
 */
#include "Vantor/Base/FileInterface/PathSyntax.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/String/ThrownText.h"

#include <gtest/gtest.h>

namespace {

using nFileInterfaceTest::N;
using nFileInterfaceTest::T;

class PathSyntaxTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        MakeFolder("A/sub");
        InitFileSearchPaths();
        // The file x is not created: parsing needs only its name, and its folder is A. The search
        // paths are built first because tFile's session is used here.
        fBase = fFileSystem->mParsePath(tFile::mGetSession()->mGetSession(), T(At("A/x"))).mGetDir();
        ASSERT_TRUE(fBase.mIsValid());
    }

    std::string PathName(const tPath& path) { return PathText(path); }

    tPathSyntax fSyntax;
    tDir fBase;
};

TEST_F(PathSyntaxTest, TextsResolveAgainstTheBaseFolder)
{
    struct tCase {
        const char* fText;
        std::string fExpected;
    };
    // "sub/../../A/f" goes from A to A/sub, back to A, up to the test root, down to A again and
    // ends at f.
    const tCase cases[] = {
        {"f", At("A/f")},           {"../f", At("f")}, {"sub/f", At("A/sub/f")}, {"sub/../../A/f", At("A/f")},
        {"missing/f", "(invalid)"},
    };
    for (const tCase& test : cases)
        EXPECT_EQ(PathName(fSyntax.mParse(T(test.fText), fBase)), test.fExpected) << test.fText;
    EXPECT_EQ(FolderText(fSyntax.mGetDir(T("sub/ignored"), fBase)), At("A/sub"));
}

TEST_F(PathSyntaxTest, VolumeTextsStartAtTheRoot)
{
    // fRoot is absolute, so it reads as the root's folders after the leading "/".
    EXPECT_EQ(PathName(fSyntax.mParse(T(At("A/f")), fBase)), At("A/f"));
    EXPECT_EQ(PathName(fSyntax.mParse(T("C:" + At("A/f")), fBase)), At("A/f"));
    EXPECT_EQ(PathName(fSyntax.mParse(T("//C:" + At("A/f")), fBase)), At("A/f"));
    EXPECT_EQ(PathName(fSyntax.mParse(T("//nosuchvolume/f"), fBase)), "(invalid)");
}

TEST_F(PathSyntaxTest, EmptyComponentsMakeTheNamedLookupThrow)
{
    const std::string named = "You cannot get a named object without giving a valid name!";
    // In "sub//f" the component between the separators is empty; in "sub/" the file name is.
    EXPECT_EQ(ThrownText([&] { fSyntax.mParse(T("sub//f"), fBase); }), named);
    EXPECT_EQ(ThrownText([&] { fSyntax.mParse(T("sub/"), fBase); }), named);
}

TEST_F(PathSyntaxTest, TheGlobalFormsResolveNearAPathAndInTheCurrentFolder)
{
    MakeFile("work/page.htm", "x");
    tPath near = ResolvePathText(T("sub/page.htm"), fBase);
    // near lies in A/sub, so ".." leads to A.
    EXPECT_EQ(PathName(ResolvePathText(T("../other.htm"), near)), At("A/other.htm"));
    EXPECT_EQ(PathName(ResolvePathText(T("page.htm"))), At("work/page.htm"));
    EXPECT_EQ(PathName(ResolvePathText(T("f"), tPath())), "(invalid)");
}

}  // namespace
