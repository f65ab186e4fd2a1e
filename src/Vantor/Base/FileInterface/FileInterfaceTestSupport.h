#pragma once
// Test support: a started cookie part and file-system part, a temporary tree whose
// "prog" folder is the program folder and whose "work" folder is the current folder,
// and file search paths that start unbuilt and are reset afterwards.
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileSys/FileSysTestSupport.h"

#include <string>

namespace nFileInterfaceTest {

using nFileSysTest::N;
using nFileSysTest::T;

class FileTest : public nFileSysTest::FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        ResetFileSearchPaths();
        fSavedCommandLine = nCommandLine::Saved();
        MakeFolder("prog");
        MakeFolder("work");
        nCommandLine::Save(At("prog/Quorvane2"));
        ASSERT_TRUE(nPlatform::ChangeFolder(At("work")));
    }

    void TearDown() override
    {
        ResetFileSearchPaths();
        nCommandLine::Save(fSavedCommandLine);
        FileSysTest::TearDown();
    }

    // Native full paths of a folder and of a file ("(invalid)" for an invalid handle).
    std::string FolderText(const tDir& dir)
    {
        return dir.mIsValid() ? N(Manager().mResolveDir(dir).mGetFullPath()) : "(invalid)";
    }
    std::string PathText(const tPath& path)
    {
        return path.mIsValid() ? N(fFileSystem->mGetPathText(path)) : "(invalid)";
    }

    // The search folders, in order.
    std::vector<std::string> SearchFolderNames()
    {
        std::vector<std::string> names;
        for (const tDir& dir : GetFileSearchPaths())
            names.push_back(FolderText(dir));
        return names;
    }

    // The whole content of an open file.
    static std::string Content(tFile& file)
    {
        std::string text(static_cast<size_t>(file.mGetSize()), '\0');
        file.mSeek(0);
        text.resize(static_cast<size_t>(std::max(file.mRead(text.data(), file.mGetSize()), 0)));
        return text;
    }

    // A file handle in the shared session for a name inside the tree.
    tPath SharedPath(const std::string& relative)
    {
        return fFileSystem->mParsePath(tFile::mGetSession()->mGetSession(), T(At(relative)));
    }

    std::string fSavedCommandLine;
};

}  // namespace nFileInterfaceTest
