/*
 * Opens, reads, writes and positions files through C runtime streams, with relative names joined
 * to one process-wide root folder. A name goes through RootedCRTFileName, which joins, measures
 * and normalises it, then through ResolveFileName, and the resulting stream is held by one
 * tBasicFileCRT. The root must be known before a relative name is opened: GetCrtFileSystem sees to
 * that, while code that calls OpenRootedCRTFile or constructs the class directly relies on an
 * earlier InitCRTFileRoot. The root and its flag are plain globals without a lock.
 */
#include "Vantor/Base/File/BasicFileCRT.h"

#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"

#include <cstring>
#include <new>

namespace {

std::string gRoot;
bool gRootKnown = false;

void ToForwardSlashes(std::string& text)
{
    ConvertToForwardSlashes(text.data());
    // The conversion may put a NUL over the last '/', which the string's own size does not notice,
    // so the length is measured again.
    text.resize(std::strlen(text.c_str()));
}

bool IsRootedName(const char* name)
{
    if (name[0] == '/')
        return true;
    // Tested left to right, so a short name is not read past its NUL. "D:data" has no separator
    // after the colon and counts as relative.
    return name[0] != '\0' && name[1] == ':' && (name[2] == '/' || name[2] == '\\');
}

}  // namespace

bool InitCRTFileRoot(bool useProgramFolder)
{
    // A known root wins over the argument; choosing another takes ShutdownCRTFileRoot first.
    if (gRootKnown)
        return true;
    gRoot.clear();
    bool fromProgram = false;
    if (useProgramFolder) {
        gRoot = nPlatform::ProgramFolder();
        // Decided before the conversion, which turns "/" into an empty string that would otherwise
        // look like a missing program folder.
        fromProgram = !gRoot.empty();
        // A program in "/" gives the empty root, so that joined names start with "/".
        ToForwardSlashes(gRoot);
    }
    if (!fromProgram) {
        // The conversion removes the trailing '/' of every folder but "/" itself.
        gRoot = nPlatform::CurrentFolder();
        if (gRoot.size() > 1)
            ToForwardSlashes(gRoot);
    }
    gRootKnown = true;
    return true;
}

void ShutdownCRTFileRoot()
{
    // Only the flag is dropped: GetCRTFileRoot still returns the old text until the next init
    // replaces it.
    gRootKnown = false;
}

bool IsCRTFileRootKnown()
{
    return gRootKnown;
}

const std::string& GetCRTFileRoot()
{
    return gRoot;
}

void SetCRTFileRootForTesting(const std::string& folder)
{
    gRoot = folder;
    gRootKnown = true;
}

tBasicFile* GetCrtFileSystem()
{
    if (!gRootKnown)
        InitCRTFileRoot(true);
    return new (std::nothrow) tBasicFileCRTNamespace::tBasicFileCRT;
}

void ConvertToBackslashes(char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        if (*text == '/')
            *text = '\\';
}

void ConvertToForwardSlashes(char* text)
{
    if (!text || !*text)
        return;
    char* last = text;
    for (; *text; ++text) {
        if (*text == '\\')
            *text = '/';
        // Trails the loop, so it ends on the final character and not on the NUL.
        last = text;
    }
    if (*last == '/')
        *last = '\0';
}

std::string RootedCRTFileName(const char* name)
{
    if (!name)
        return {};
    std::string joined;
    if (IsRootedName(name)) {
        joined = name;
    } else {
        joined = gRoot;
        joined += '/';
        joined += name;
    }
    // Applies to rooted names as well: 511 characters pass, 512 give the empty string that
    // OpenRootedCRTFile treats as failure.
    if (joined.size() > kMaxRootedPath)
        return {};
    return nPlatform::ToSlashes(joined);
}

std::FILE* OpenRootedCRTFile(const char* name, const char* mode)
{
    std::string path = RootedCRTFileName(name);
    if (path.empty())
        return nullptr;
    return nPlatform::OpenStream(nPlatform::ResolveFileName(path), mode);
}

namespace tBasicFileCRTNamespace {

tBasicFileCRT::~tBasicFileCRT()
{
    tBasicFileCRT::mClose();
}

bool tBasicFileCRT::mOpen(const char* name, const char* mode)
{
    // Closing first means that a failed open leaves the object closed, not still on the previous
    // file.
    mClose();
    fHandle = OpenRootedCRTFile(name, mode);
    return fHandle != nullptr;
}

bool tBasicFileCRT::mOpenRead(const char* name)
{
    return mOpen(name, "rb");
}

bool tBasicFileCRT::mOpenWrite(const char* name)
{
    return mOpen(name, "wb");
}

bool tBasicFileCRT::mIsOpen()
{
    return fHandle != nullptr;
}

bool tBasicFileCRT::mClose()
{
    if (fHandle) {
        std::fclose(fHandle);
        fHandle = nullptr;
    }
    return true;
}

bool tBasicFileCRT::mIsEOF()
{
    // The runtime sets its end mark only when a read runs into the end, so standing exactly at the
    // end is not yet EOF.
    return !fHandle || std::feof(fHandle) != 0;
}

uint32_t tBasicFileCRT::mRead(void* buffer, uint32_t count)
{
    if (!fHandle)
        return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, count, fHandle));
}

uint32_t tBasicFileCRT::mWrite(const void* buffer, uint32_t count)
{
    if (!fHandle)
        return 0;
    return static_cast<uint32_t>(std::fwrite(buffer, 1, count, fHandle));
}

uint32_t tBasicFileCRT::mTell()
{
    if (!fHandle)
        return 0;
    return static_cast<uint32_t>(std::ftell(fHandle));
}

uint32_t tBasicFileCRT::mSize()
{
    if (!fHandle)
        return 0;
    // The length is found by going to the end and back; the seeks also clear the stream's end
    // mark.
    long here = std::ftell(fHandle);
    std::fseek(fHandle, 0, SEEK_END);
    long length = std::ftell(fHandle);
    std::fseek(fHandle, here, SEEK_SET);
    return static_cast<uint32_t>(length);
}

bool tBasicFileCRT::mSeekFrom(int32_t offset, int origin)
{
    return fHandle && std::fseek(fHandle, offset, origin) == 0;
}

bool tBasicFileCRT::mSeek(int32_t offset)
{
    return mSeekFrom(offset, SEEK_SET);
}

bool tBasicFileCRT::mSeekRelative(int32_t offset)
{
    return mSeekFrom(offset, SEEK_CUR);
}

bool tBasicFileCRT::mSeekFromEnd(int32_t offset)
{
    return mSeekFrom(offset, SEEK_END);
}

}  // namespace tBasicFileCRTNamespace
