/*
 * Finds, opens, reads and writes files through one shared session. Files opened by name are looked
 * for in a list of search folders, while files created or opened for update by name go to the
 * current folder. Opening makes a file read-only and creating makes it writable; after that
 * fPosition and fSize are tracked here and bound each read and move. When nothing is found, an
 * installed hook may be asked once and the search repeated. The folder list, session and hook are
 * shared by all tFile objects.
 */
#include "Vantor/Base/FileInterface/File.h"

#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/String/Cp1252.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <memory>

namespace {

// Process-wide state of the file interface (main thread only).
std::vector<tDir> gSearchPaths;
// Stays true after ShutdownFileSearchPaths, so Session() then returns null instead of starting a
// new session. ResetFileSearchPaths clears it, and the next use builds everything again.
bool gBuilt = false;
std::unique_ptr<tFileSession> gSession;
tFileNotFoundHook* gHook = nullptr;

void BuildFileSearchPaths()
{
    if (!gSession)
        gSession = std::make_unique<tFileSession>();
    tDir program = gSession->mGetPath().mGetDir();
    tDir x5, assets, sounds, art, movies;
    if (program.mIsValid() && program.mExists()) {
        assets = program.mGetNamedDir("Assets");
        if (assets.mExists()) {
            sounds = assets.mGetNamedDir("Sounds");
            art = assets.mGetNamedDir("Art");
            movies = assets.mGetNamedDir("Movies");
        }
        x5 = program.mGetNamedDir("X5");
    }
    // The order is the search priority: a file in the program folder hides one of the same name in
    // "Assets". Folders that do not exist are dropped by the call.
    SetFileSearchPaths({program, x5, assets, sounds, art, movies});
    gBuilt = true;
}

// The shared session, the search paths built first; null after the shutdown.
tFileSession* Session()
{
    if (!gBuilt)
        BuildFileSearchPaths();
    return gSession.get();
}

int32_t SizeOf(const tPath& path)
{
    return static_cast<int32_t>(path.mGetSize());
}

}  // namespace

void InitFileSearchPaths()
{
    Session();
}

void ShutdownFileSearchPaths()
{
    gSession.reset();
}

std::vector<tDir> GetFileSearchPaths()
{
    return gSearchPaths;
}

// The first use of the session builds the default list and replaces what was set before it, so a
// caller with its own folders should call InitFileSearchPaths first.
void SetFileSearchPaths(std::vector<tDir> folders)
{
    std::erase_if(folders, [](const tDir& dir) { return !dir.mIsValid() || !dir.mExists(); });
    gSearchPaths = std::move(folders);
}

// The hook is not owned: it must live until it is replaced or cleared with null.
void SetFileNotFoundHook(tFileNotFoundHook* hook)
{
    gHook = hook;
}

void ResetFileSearchPaths()
{
    gSearchPaths.clear();
    gSession.reset();
    gBuilt = false;
    gHook = nullptr;
}

// Does not build the session, so it returns null before the first use as well as after the
// shutdown.
tFileSession* tFile::mGetSession()
{
    return gSession.get();
}

tFile::~tFile()
{
    if (fPath.mIsValid())
        fPath.mClose();
}

tPath tFile::mGetPath()
{
    return fPath;
}

tPath tFile::mGetCurrentPath()
{
    return fPath;
}

// Uses the session only if it already exists. An invalid choice returns false before anything in
// this object has changed.
bool tFile::mOpenByDialog(bool forWrite, const tString& extension, const tString& name)
{
    tFileSession* session = gSession.get();
    if (!session)
        return false;
    tPath chosen = forWrite ? session->mAskSavePath(name, extension) : session->mAskOpenPath(name, extension);
    if (!chosen.mIsValid())
        return false;
    return forWrite ? mCreate(chosen, false) : mOpen(chosen, false);
}

bool tFile::mOpenByDialog(bool forWrite, const char* extension, const char* name)
{
    return mOpenByDialog(forWrite, StringFromCp1252(extension ? extension : ""), StringFromCp1252(name ? name : ""));
}

tPath tFile::mLocate(tPath path, bool probeOnly)
{
    return mLocatePath(path, probeOnly, true);
}

tPath tFile::mLocate(const tString& name, bool probeOnly)
{
    return mLocateName(name, probeOnly, true);
}

// Takes the first search folder that holds the name. A probe returns the path without adopting it,
// but still sets the position to 0. If the hook answers true, the search runs once more with
// mayAskHook false, so a hook that keeps answering true cannot cause endless recursion.
tPath tFile::mLocateName(const tString& name, bool probeOnly, bool mayAskHook)
{
    if (Session()) {
        for (const tDir& folder : gSearchPaths) {
            if (!folder.mIsValid())
                continue;
            tPath found = folder.mGetNamedPath(name);
            if (found.mIsValid() && found.mExists()) {
                if (!probeOnly) {
                    fPath = found;
                    fSize = SizeOf(found);
                }
                fPosition = 0;
                return found;
            }
        }
    }
    if (gHook && !probeOnly && mayAskHook && gHook->mNameNotFound(name))
        return mLocateName(name, probeOnly, false);
    fPosition = 0;
    fSize = 0;
    return tPath();
}

tPath tFile::mLocatePath(tPath path, bool probeOnly, bool mayAskHook)
{
    tFileSession* session = Session();
    if (session && path.mIsValid()) {
        if (path.mExists()) {
            if (!probeOnly) {
                path.mClose();
                // The existing path is closed and then bound again through the session; size and
                // later reads use the rebound path, not the one passed in.
                fPath = session->mRebindPath(path);
                fSize = SizeOf(fPath);
            }
            fPosition = 0;
            return probeOnly ? path : fPath;
        }
        // A path that no longer exists is searched for by its file name alone, so a file moved
        // into a search folder is still found. In that case the hook is asked about the name;
        // mPathNotFound is for an invalid path or a missing session.
        if (!probeOnly)
            return mLocateName(*path.mGetName(), false, mayAskHook);
    }
    if (gHook && !probeOnly && mayAskHook && gHook->mPathNotFound(path))
        return mLocatePath(path, probeOnly, false);
    fPosition = 0;
    fSize = 0;
    return tPath();
}

bool tFile::mExists()
{
    return fPath.mIsValid() && fPath.mExists();
}

bool tFile::mOpen(tPath path, bool)
{
    Session();
    if (!path.mIsValid())
        return false;
    // mLocate is virtual, so a derived class such as tBufFile can send the search to its inner
    // file. The result is assigned even when it is invalid, so a failed search drops the file held
    // before.
    fPath = mLocate(path, false);
    if (!fPath.mIsValid())
        return false;
    fReadOnly = true;
    return fPath.mExists();
}

bool tFile::mOpen(const tString& name, bool)
{
    fPath = mLocate(name, false);
    if (!fPath.mIsValid())
        return false;
    fReadOnly = true;
    return fPath.mExists();
}

// A name given as 8-bit text is Windows-1252, converted here on its way to the disk.
bool tFile::mOpen(const char* name, bool flag)
{
    return mOpen(StringFromCp1252(name ? name : ""), flag);
}

// fPath stays set, which mReplaceWithNewFile needs in order to delete the file afterwards. With
// the size at 0, a read after closing returns 0, not -1.
bool tFile::mClose()
{
    if (!fPath.mIsValid())
        return false;
    fPath.mClose();
    fSize = 0;
    fPosition = 0;
    return true;
}

// Returns -1 without a valid path or for a negative count, and 0 at the end. The count is cut to
// what is left: at position 8 of 10 bytes, a request for 4 reads 2.
int32_t tFile::mRead(void* destination, int32_t count)
{
    if (!fPath.mIsValid() || count < 0)
        return -1;
    count = std::min(count, fSize - fPosition);
    if (count <= 0)
        return 0;
    const auto read = static_cast<int32_t>(fPath.mRead(destination, fPosition, static_cast<uint32_t>(count), nullptr));
    fPosition += read;
    return read;
}

template <class tValue>
bool tFile::mReadValue(tValue* value)
{
    // Little-endian on every host; a short read changes only the bytes it reached.
    uint8_t bytes[sizeof(tValue)];
    // Loads the old value first so that a short read keeps the rest of it. With 0xAABBCCDD in
    // value and only the bytes 11 22 left in the file, the result is 0xAABB2211 and false. The
    // value must therefore be initialised by the caller.
    nPlatform::PutLittleEndian(bytes, *value);
    const bool whole = mRead(bytes, sizeof(tValue)) == static_cast<int32_t>(sizeof(tValue));
    *value = nPlatform::GetLittleEndian<tValue>(bytes);
    return whole;
}

// The typed reads go through the virtual mRead, so a tBufFile serves them from its buffer. The
// reference forms forward to the pointer forms, whose pointer must not be null.
bool tFile::mReadU32(uint32_t* value)
{
    return mReadValue(value);
}
bool tFile::mReadI32(int32_t* value)
{
    return mReadValue(value);
}
bool tFile::mReadU16(uint16_t* value)
{
    return mReadValue(value);
}
bool tFile::mReadI16(int16_t* value)
{
    return mReadValue(value);
}
bool tFile::mReadU8(uint8_t* value)
{
    return mReadValue(value);
}
bool tFile::mReadI8(int8_t* value)
{
    return mReadValue(value);
}
bool tFile::mReadU32(uint32_t& value)
{
    return mReadU32(&value);
}
bool tFile::mReadI32(int32_t& value)
{
    return mReadI32(&value);
}
bool tFile::mReadU16(uint16_t& value)
{
    return mReadU16(&value);
}
bool tFile::mReadI16(int16_t& value)
{
    return mReadI16(&value);
}
bool tFile::mReadU8(uint8_t& value)
{
    return mReadU8(&value);
}
bool tFile::mReadI8(int8_t& value)
{
    return mReadI8(&value);
}

// Compares in 64 bits so that extreme offsets cannot overflow. At position 4 of 10 bytes, offsets
// from -4 to 6 are accepted; a refused one leaves the position unchanged.
bool tFile::mSkip(int32_t offset)
{
    if (!fPath.mIsValid() || int64_t{offset} < -int64_t{fPosition} || int64_t{offset} > int64_t{fSize} - fPosition)
        return false;
    fPosition += offset;
    return true;
}

// The position just behind the last byte is allowed, since that is where writing appends.
bool tFile::mSeek(int32_t position)
{
    if (!fPath.mIsValid() || position < 0 || position > fSize)
        return false;
    fPosition = position;
    return true;
}

// The offset counts back from the end and may not be positive: -4 in a 40000-byte file gives
// 39996.
bool tFile::mSeekFromEnd(int32_t offset)
{
    if (!fPath.mIsValid() || int64_t{offset} < -int64_t{fSize} || offset > 0)
        return false;
    fPosition = fSize + offset;
    return true;
}

int32_t tFile::mTell()
{
    return fPath.mIsValid() ? fPosition : -1;
}

int32_t tFile::mGetSize()
{
    return fPath.mIsValid() ? fSize : -1;
}

// Without a valid path mGetSize gives -1, which a position counted from 0 does not equal, so the
// answer is false.
bool tFile::mIsEOF()
{
    return fPosition == mGetSize();
}

// Points fPath at the name whether or not such a file exists; only an invalid path counts as
// failure.
bool tFile::mNameInCurrentFolder(const tString& name)
{
    tFileSession* session = Session();
    fPath = session ? session->mGetSpecialDir(twFileSystemPart::kCurrentFolder).mGetNamedPath(name) : tPath();
    return fPath.mIsValid();
}

bool tFile::mOpenForUpdate(const tString& name)
{
    return mOpenForUpdateOnce(name, true);
}

// True only if the file already exists; its content is kept and the position is 0. For a missing
// file the result is false, yet fPath stays on the name with size 0 and writing enabled.
bool tFile::mOpenForUpdateOnce(const tString& name, bool mayAskHook)
{
    if (!mNameInCurrentFolder(name)) {
        if (gHook && mayAskHook && gHook->mPathNotFound(fPath))
            return mOpenForUpdateOnce(name, false);
        return false;
    }
    fReadOnly = false;
    fPosition = 0;
    if (fPath.mExists()) {
        fSize = SizeOf(fPath);
        return true;
    }
    fSize = 0;
    return false;
}

// Any existing file at fPath is lost. It is closed before it is deleted, and size and position are
// reset before the new one is created, so writing starts at 0.
bool tFile::mReplaceWithNewFile()
{
    if (fPath.mExists()) {
        mClose();
        fPath.mDelete();
    }
    fReadOnly = false;
    fPosition = 0;
    fSize = 0;
    return fPath.mCreate();
}

bool tFile::mCreate(const tString& name, bool flag)
{
    return mCreateName(name, flag, true);
}

bool tFile::mCreate(const char* name, bool flag)
{
    return mCreate(StringFromCp1252(name ? name : ""), flag);
}

bool tFile::mCreateName(const tString& name, bool flag, bool mayAskHook)
{
    if (!mNameInCurrentFolder(name)) {
        if (gHook && mayAskHook && gHook->mPathNotFound(fPath))
            return mCreateName(name, flag, false);
        return false;
    }
    return mReplaceWithNewFile();
}

bool tFile::mCreate(tPath path, bool flag)
{
    return mCreatePath(path, flag, true);
}

// Prefers the rebound path and falls back to the path's own file name in the current folder if
// that is invalid. The hook is asked only when both fail, and at most once.
bool tFile::mCreatePath(tPath path, bool flag, bool mayAskHook)
{
    tFileSession* session = Session();
    if (!session || !path.mIsValid())
        return false;
    path.mClose();
    fPath = session->mRebindPath(path);
    if (!fPath.mIsValid() && !mNameInCurrentFolder(*path.mGetName())) {
        if (gHook && mayAskHook && gHook->mPathNotFound(fPath))
            return mCreatePath(path, flag, false);
        return false;
    }
    return mReplaceWithNewFile();
}

int32_t tFile::mWrite(const void* source, int32_t count)
{
    // A file opened through mOpen is read-only, so writing to it gives -1; a count of 0 or less on
    // a writable file gives 0.
    if (!fPath.mIsValid() || fReadOnly)
        return -1;
    if (count <= 0)
        return 0;
    const auto written = static_cast<int32_t>(fPath.mWrite(source, fPosition, static_cast<uint32_t>(count), nullptr));
    // Only the part reaching past the old end enlarges the file: 4 bytes written at position 8 of
    // 10 give 4 - 2 = 2, so the size becomes 12. Overwriting 2 bytes at position 3 of 6 gives -1
    // and leaves the size alone.
    const int32_t growth = written - (fSize - fPosition);
    if (growth > 0)
        fSize += growth;
    fPosition += written;
    return written;
}

// Stores the value little-endian, matching mReadValue. After a short write the result is false,
// but the position has moved past the bytes that were written.
template <class tValue>
bool tFile::mWriteValue(const tValue* value)
{
    uint8_t bytes[sizeof(tValue)];
    nPlatform::PutLittleEndian(bytes, *value);
    return mWrite(bytes, sizeof(tValue)) == static_cast<int32_t>(sizeof(tValue));
}

bool tFile::mWriteU32(const uint32_t* value)
{
    return mWriteValue(value);
}
bool tFile::mWriteI32(const int32_t* value)
{
    return mWriteValue(value);
}
bool tFile::mWriteU16(const uint16_t* value)
{
    return mWriteValue(value);
}
bool tFile::mWriteI16(const int16_t* value)
{
    return mWriteValue(value);
}
bool tFile::mWriteU8(const uint8_t* value)
{
    return mWriteValue(value);
}
bool tFile::mWriteI8(const int8_t* value)
{
    return mWriteValue(value);
}
// The reference forms also accept constants and temporaries, which the pointer forms they forward
// to cannot take directly.
bool tFile::mWriteU32(const uint32_t& value)
{
    return mWriteU32(&value);
}
bool tFile::mWriteI32(const int32_t& value)
{
    return mWriteI32(&value);
}
bool tFile::mWriteU16(const uint16_t& value)
{
    return mWriteU16(&value);
}
bool tFile::mWriteI16(const int16_t& value)
{
    return mWriteI16(&value);
}
bool tFile::mWriteU8(const uint8_t& value)
{
    return mWriteU8(&value);
}
bool tFile::mWriteI8(const int8_t& value)
{
    return mWriteI8(&value);
}
