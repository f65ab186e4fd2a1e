/*
 * Opens, reads, writes and seeks files for the sound engine through the platform layer, keeping
 * each file's position itself and passing it to every system read or write. Both ways of opening
 * close the old file first, then set the descriptor, position and mode flag under one lock shared
 * by all sound files. mRead and mReadAt check their arguments and meet in mReadLocked; the three
 * seeks meet in mSeekTo and change only the remembered position. Queued reads go to
 * gAsynchReadQueue, which must exist when an open file is closed, because mClose withdraws the
 * file's requests before its descriptor goes.
 */
#include "engine/sound/SoundFileIO.h"

#include "Vantor/Base/Part/AtomicLock.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundTrace.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"

#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* kSoundFileIOSource = "tsound_fileio";

// Held around every read and write system call (and the position beside it). It is
// never destroyed: the reader thread may still be reading while the process ends, after
// the destructors of the file's statics have run.
tAtomicLock& SoundFileLock()
{
    static tAtomicLock* const lock = new tAtomicLock();
    return *lock;
}

// Holds the sound file lock for a scope, so that early returns let it go too. Waiting yields the
// thread instead of blocking. Methods here take it one at a time: mSeekRelative lets mTell finish
// with the lock before mSeekTo takes it.
class tFileLockHold {
public:
    tFileLockHold()
    {
        while (!SoundFileLock().mTryLock())
            std::this_thread::yield();
    }
    ~tFileLockHold() { SoundFileLock().mUnlock(); }
    tFileLockHold(const tFileLockHold&) = delete;
    tFileLockHold& operator=(const tFileLockHold&) = delete;
};

bool TooLong(const std::string& path)
{
    return path.size() > tSoundFileIOBase::kMaxPathLength;
}

// The native path of a name against a folder ("" = the current folder), or "" when the
// name or the joined path is too long.
std::string Resolve(const char* name, const std::string& folder)
{
    const std::string given(name);
    // The joined length counts the slash, so a name that fits by itself can still be refused
    // against a long folder.
    if (TooLong(given) || (!folder.empty() && TooLong(folder + "/" + given)))
        return {};
    return nPlatform::ResolveFileName(given, folder);
}

}  // namespace

tSoundFileIO::~tSoundFileIO()
{
    mClose();
}

bool tSoundFileIO::mOpenRead(const char* name)
{
    if (name == nullptr)
        return false;
    // Done before the new name is tried, so a failed open leaves the object closed and not on its
    // old file.
    mClose();
    int file = -1;
    for (const std::string& folder : {std::string(), nPlatform::ProgramFolder()}) {
        const std::string path = Resolve(name, folder);
        // An empty path means too long for this folder only; the loop still tries the next one.
        if (!path.empty())
            file = nPlatform::OpenFile(path, nPlatform::tOpen::kRead);
        if (file >= 0)
            break;
    }
    if (file < 0)
        return false;
    // The search and the system's open run without the lock; it covers only the change of the
    // fields.
    tFileLockHold hold;
    fFile = file;
    fPosition = 0;
    fOpenForReading = 1;
    return true;
}

bool tSoundFileIO::mOpenWrite(const char* name)
{
    if (name == nullptr)
        return false;
    mClose();
    // Writing looks in the current folder only and never falls back to the program's folder.
    const std::string path = Resolve(name, {});
    if (path.empty())
        return false;
    nPlatform::tUnsharedOpen how;
    how.fCreate = true;
    how.fTruncate = true;
    nPlatform::tFileDescriptor opened = nPlatform::OpenUnshared(path, how);
    if (!opened)
        return false;
    tFileLockHold hold;
    // Takes the descriptor away from its owner, which would otherwise close it at the end of this
    // method. From here on mClose has to close it.
    fFile = opened.Release();
    fPosition = 0;
    fOpenForWriting = 1;
    return true;
}

bool tSoundFileIO::mIsOpen()
{
    return fFile >= 0;
}

bool tSoundFileIO::mClose()
{
    // Closing twice, or destroying a file that was never opened, succeeds and does not touch the
    // read queue.
    if (fFile < 0)
        return true;
    // Withdrawn first: a request being carried out finishes before the file goes.
    gAsynchReadQueue->mWithdraw(this);
    // Taken only after the withdrawal: a request being carried out needs this same lock to finish,
    // and waiting for it with the lock held would leave both sides stuck.
    tFileLockHold hold;
    nPlatform::CloseFile(fFile);
    fFile = -1;
    fOpenForReading = 0;
    fOpenForWriting = 0;
    fPosition = 0;
    return true;
}

bool tSoundFileIO::mIsEOF()
{
    // The test for a closed file comes first, so asking one gives false without the texts of mTell
    // and mSize.
    return fFile >= 0 && mTell() == mSize();
}

uint32_t tSoundFileIO::mReadLocked(void* buffer, uint32_t count, int64_t position)
{
    tFileLockHold hold;
    // A negative position stands for the file's own. Taken under the lock, so the read and the new
    // position belong together.
    const int64_t from = position >= 0 ? position : fPosition;
    const int64_t got = nPlatform::ReadAt(fFile, buffer, count, from);
    uint32_t read = 0;
    if (got < 0)
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trouble reading a file!");
    else
        read = static_cast<uint32_t>(got);
    // Reading 8 bytes at 6 of a 10-byte file gets 4 and zeros the other 4. After an error the
    // whole buffer is zeros, so a caller never plays what was in it before.
    if (read < count)
        std::memset(static_cast<uint8_t*>(buffer) + read, 0, count - read);
    // Positioned reads move the file's position as well: after that example it is 10, and a
    // following mRead continues from there.
    fPosition = from + read;
    return read;
}

uint32_t tSoundFileIO::mRead(void* buffer, uint32_t count)
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to read from a closed file!");
        return 0;
    }
    if (!fOpenForReading) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to read from a file not opened for reading!");
        return 0;
    }
    if (buffer == nullptr) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to read to a NULL ptr!");
        return 0;
    }
    if (count == 0)
        return 0;
    return mReadLocked(buffer, count, -1);
}

uint32_t tSoundFileIO::mWrite(const void* buffer, uint32_t count)
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to write to a closed file!");
        return 0;
    }
    if (!fOpenForWriting) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to write to a file not opened for writing!");
        return 0;
    }
    if (buffer == nullptr) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to write with a NULL ptr!");
        return 0;
    }
    if (count == 0)
        return 0;
    tFileLockHold hold;
    const int64_t written = nPlatform::WriteAt(fFile, buffer, count, fPosition);
    if (written < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trouble writing a file!");
        return 0;
    }
    // Advances by what was really written, so after a short write the position is right behind the
    // last byte that got out.
    fPosition += written;
    if (static_cast<uint32_t>(written) < count)
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trouble writing a file!");
    return static_cast<uint32_t>(written);
}

uint32_t tSoundFileIO::mTell()
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to get the position of a closed file!");
        return 0;
    }
    tFileLockHold hold;
    return static_cast<uint32_t>(fPosition);
}

uint32_t tSoundFileIO::mSize()
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to get the size of a closed file!");
        return 0;
    }
    uint64_t size = 0;
    if (!nPlatform::FileSize(fFile, size)) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to get the size of a file failed!");
        return 0;
    }
    return static_cast<uint32_t>(size);
}

bool tSoundFileIO::mSeekTo(int64_t position)
{
    // A position before the start fails as the system's seek does; one past the end is
    // allowed (a read there gives nothing).
    if (position < 0 || position > UINT32_MAX)
        return false;
    tFileLockHold hold;
    fPosition = position;
    return true;
}

bool tSoundFileIO::mSeek(int32_t offset)
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to seek in a closed file!");
        return false;
    }
    return mSeekTo(offset);
}

bool tSoundFileIO::mSeekRelative(int32_t offset)
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to seek in a closed file!");
        return false;
    }
    // Added in 64 bits, so that going back too far gives a negative number mSeekTo refuses: 9 with
    // -20 is -11, where 32 unsigned bits would wrap to a huge position.
    return mSeekTo(static_cast<int64_t>(mTell()) + offset);
}

bool tSoundFileIO::mSeekFromEnd(int32_t offset)
{
    if (fFile < 0) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to seek in a closed file!");
        return false;
    }
    return mSeekTo(static_cast<int64_t>(mSize()) + offset);
}

uint32_t tSoundFileIO::mReadAt(void* buffer, uint32_t count, uint32_t position)
{
    // Unlike mRead, which returns 0 quietly, a positioned read of nothing is reported.
    if (count == 0) {
        SoundTrace(kSoundFileIOSource, __LINE__, "What the...!");
        return 0;
    }
    if (mIsAsynchReadInProgress()) {
        SoundTrace(kSoundFileIOSource, __LINE__, "Trying to read while asynch read is in progress!");
        return 0;
    }
    if (fFile < 0 || !fOpenForReading) {
        SoundTrace(kSoundFileIOSource, __LINE__, "Trying to read from a file that has not been opened!");
        return 0;
    }
    if (buffer == nullptr) {
        SoundTraceDeferred(kSoundFileIOSource, __LINE__, "Trying to read to a NULL ptr!");
        return 0;
    }
    // Widened from 32 unsigned bits, the position can't turn negative and be taken for the file's
    // own.
    return mReadLocked(buffer, count, position);
}

bool tSoundFileIO::mAsynchReadAt(void* buffer, uint32_t count, uint32_t position, tReadDone done, void* context)
{
    return gAsynchReadQueue->mAdd(this, buffer, position, count, done, context);
}

bool tSoundFileIO::mReadAsync(void* buffer, uint32_t count, tReadDone done, void* context)
{
    // The position is fixed now, when the request is queued. A closed file passes 0, which avoids
    // mTell's text, and leaves the decision to the queue.
    return mAsynchReadAt(buffer, count, fFile < 0 ? 0 : mTell(), done, context);
}

tSoundFileIO* NewSoundFile()
{
    StartAsynchReader();
    return new tSoundFileIO();
}
