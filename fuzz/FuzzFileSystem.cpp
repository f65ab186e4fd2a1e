#include "FuzzFileSystem.h"

#include "FuzzSupport.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileSys/CommandLine.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/NativeText.h"

#include <filesystem>

namespace nFuzz {

namespace {

struct tRig {
    tRig()
    {
        std::filesystem::create_directories(InFolder("prog"));
        nCommandLine::Save(InFolder("prog/Quorvane2"));
        // One start for every part: the debug part comes with the file system.
        StartDebugPart();
        InitFileSearchPaths();
    }
    tFSCookiePart fCookies;
    twFileSystemPart fFileSystem;
};

tRig& Rig()
{
    // Never destroyed: handles of the last input may still name records at exit.
    static tRig* rig = new tRig;
    return *rig;
}

}  // namespace

twFileSystemPart& FileSystem()
{
    return Rig().fFileSystem;
}

const tSession& SharedSession()
{
    Rig();
    return tFile::mGetSession()->mGetSession();
}

std::string ProgramFolder()
{
    Rig();
    return InFolder("prog");
}

tString Engine(const std::string& text)
{
    return nNativeText::FromNative(text);
}

std::string Text(const tPath& path)
{
    return path.mIsValid() ? nNativeText::ToNative(path.mGetFullName()) : "(invalid)";
}

std::string Text(const tDir& dir)
{
    return dir.mIsValid() ? nNativeText::ToNative(dir.mGetFullName()) : "(invalid)";
}

}  // namespace nFuzz
