#pragma once
// The engine's file system for a benchmark: the cookie and file-system parts started and
// the file search paths built, with a temporary folder for the benchmark's files (made
// the current folder when asked); undone in reverse when it goes. The file system finds
// a name in the program's folder, not in the current one, so the temporary folder is
// searched first: a name the benchmark wrote opens the file it wrote, however the
// program was started. What takes a path opens the path mWrite answers.
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileInterface/PathSyntax.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/Part/Part.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tBenchFileSystem {
public:
    explicit tBenchFileSystem(bool enterFolder)
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        if (enterFolder)
            nPlatform::ChangeFolder(fFolder.Path());
        InitFileSearchPaths();
        std::vector<tDir> folders = GetFileSearchPaths();
        // The folder before the text's last separator: the temporary folder itself.
        folders.insert(folders.begin(), tPathSyntax().mGetDir(nNativeText::FromNative(fFolder / "")));
        SetFileSearchPaths(std::move(folders));
    }
    ~tBenchFileSystem()
    {
        ShutdownFileSearchPaths();
        tPart::mStopAll();
    }
    tBenchFileSystem(const tBenchFileSystem&) = delete;
    tBenchFileSystem& operator=(const tBenchFileSystem&) = delete;

    const nPlatform::tTestFolder& mFolder() const { return fFolder; }
    // Writes the file into the folder and answers its full path.
    std::string mWrite(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        fFolder.Write(relative, std::string(bytes.begin(), bytes.end()));
        return fFolder / relative;
    }
    // The engine's handle of a full native path.
    static tPath mPathOf(const std::string& path) { return ResolvePathText(nNativeText::FromNative(path)); }

private:
    tFSCookiePart fCookies;
    twFileSystemPart fFileSystem;
    nPlatform::tTestFolder fFolder;
};
