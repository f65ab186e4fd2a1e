/*
 * Checks FindFileInFolder on real folders: first the walk below the given folder, then the
 * fallback to the search folders. Results are compared as full native paths, with "(invalid)" for
 * no file.
 */
#include "Vantor/Base/FileInterface/FindFile.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nFileInterfaceTest::FileTest;

class FindFileInFolderTest : public FileTest {
protected:
    std::string Found(const tDir& folder, const char* name)
    {
        tPath path;
        FindFileInFolder(folder, tString(name), path);
        return PathText(path);
    }
    // "x" is only a placeholder file name whose folder is taken; the file need not exist. The
    // search paths must be built before this call, because SharedPath uses the session.
    tDir Folder(const std::string& relative) { return SharedPath(relative + "/x").mGetDir(); }
};

TEST_F(FindFileInFolderTest, NamesWalkDownFromTheFolderWithEitherSeparatorInAnyCase)
{
    MakeFolder("work/pages/Sub");
    MakeFile("work/pages/Sub/Page.html", "deep");
    MakeFile("work/pages/top.html", "top");
    InitFileSearchPaths();
    const tDir pages = Folder("work/pages");
    EXPECT_EQ(Found(pages, "top.html"), At("work/pages/top.html"));
    EXPECT_EQ(Found(pages, "sub/page.HTML"), At("work/pages/Sub/Page.html"));
    // The literal holds two backslashes in a row; the empty name between them is skipped, leaving
    // "SUB" and "page.html".
    EXPECT_EQ(Found(pages, "SUB\\\\page.html"), At("work/pages/Sub/Page.html"));
    EXPECT_EQ(Found(pages, "nothing.html"), "(invalid)");
    EXPECT_EQ(Found(pages, "nosub/page.html"), "(invalid)");
    EXPECT_EQ(Found(pages, ""), "(invalid)");
}

TEST_F(FindFileInFolderTest, WhatTheFolderLacksIsSearchedAlongTheSearchPaths)
{
    MakeFolder("work/pages");
    MakeFolder("prog/Assets/Art");
    MakeFile("prog/Assets/Art/shared.html", "shared");
    MakeFile("prog/Assets/Art/only.html", "art");
    MakeFile("work/pages/shared.html", "own");
    InitFileSearchPaths();
    EXPECT_EQ(Found(Folder("work/pages"), "shared.html"), At("work/pages/shared.html"));
    EXPECT_EQ(Found(Folder("work/pages"), "only.html"), At("prog/Assets/Art/only.html"));
    // An invalid folder is no error: its walk finds nothing and the search folders still answer.
    EXPECT_EQ(Found(tDir(), "only.html"), At("prog/Assets/Art/only.html"));
}

}  // namespace
