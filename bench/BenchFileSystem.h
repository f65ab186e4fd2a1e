#pragma once
// The engine's file system for a benchmark: the cookie and file-system parts started and
// the file search paths built, with a temporary folder for the benchmark's files (made
// the current folder when asked); undone in reverse when it goes.
#include <cstdint>
#include <string>
#include <vector>

#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/Part/Part.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

class tBenchFileSystem {
public:
    explicit tBenchFileSystem(bool enterFolder)
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        if (enterFolder)
            nPlatform::ChangeFolder(fFolder.Path());
        InitFileSearchPaths();
    }
    ~tBenchFileSystem()
    {
        ShutdownFileSearchPaths();
        tPart::mStopAll();
    }
    tBenchFileSystem(const tBenchFileSystem&) = delete;
    tBenchFileSystem& operator=(const tBenchFileSystem&) = delete;

    const nPlatform::tTestFolder& mFolder() const { return fFolder; }
    void mWrite(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        fFolder.Write(relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    tFSCookiePart fCookies;
    twFileSystemPart fFileSystem;
    nPlatform::tTestFolder fFolder;
};
