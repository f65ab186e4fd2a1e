/*
 * Carries out file operations for a record through one handle that is opened on first use and
 * reopened when a call needs more access. fHandle and fLevel move together: a level above kNone
 * means an open handle, and a higher level also serves the calls that need a lower one. Reads and
 * writes either run at once and throw string literals on failure, or go to the I/O manager when a
 * callback is given; mTransfer does the same work but reports failure as -1.
 */
#include "Vantor/Base/FileSys/Path.h"

#include "Vantor/Base/FileSys/Dir.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/IOWorker.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "platform/FileAccess.h"

#include <limits>
#include <vector>

namespace {

// Blank-separated words; double quotes group blanks into one word.
std::vector<std::string> SplitArguments(const std::string& text)
{
    // A quote toggles grouping without ending the word, so a "b c"d gives a and b cd. inWord is
    // kept apart from word so that a bare pair of quotes still yields an empty argument.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

uint32_t QueueRequest(uint32_t kind, const tPath& self, void* buffer, int32_t offset, uint32_t count,
                      tPathCallback* callback)
{
    // The buffer goes in as a pointer. Without a manager the callback is completed right here,
    // before this function returns, and the caller still gets count.
    twIORequest request{kind, self, buffer, offset, count, callback};
    if (twIOManager* manager = twIOManager::Current())
        manager->mQueueRequest(request);
    else
        callback->mComplete(self, 1, 0xFFFFFFFFu);
    return count;
}

}  // namespace

twPath::twPath(const tString& name, const tDir& dir) : tgPath(name, dir)
{
    // The folder's path is read once, here; the record keeps the joined text and does not ask the
    // folder again.
    const twDir& parent = tFSCookiePart::Instance()->mGetManager().mResolveDir(fDir);
    fFullPath = nNativeText::FromNative(
        nNativeText::Join(nNativeText::ToNative(parent.mGetFullPath()), nNativeText::ToNative(fName)));
    fFullName = fName;
    fFullName += fFullPath;
}

// The handle and level are left to their default initializers, so two records never close the same
// descriptor.
twPath::twPath(const twPath& other) : tgPath(other), fFullName(other.fFullName), fFullPath(other.fFullPath) {}

twPath& twPath::operator=(const twPath& other)
{
    if (this != &other) {
        // Closed while the record still stands for its old file. A handle kept open would satisfy
        // the level checks, and later calls would reach the old file under the new path.
        mClose();
        tgPath::operator=(other);
        fFullName = other.fFullName;
        fFullPath = other.fFullPath;
    }
    return *this;
}

twPath::~twPath()
{
    mClose();
}

std::string twPath::mOsPath() const
{
    return nNativeText::OsPath(nNativeText::ToNative(fFullPath));
}

void twPath::mCloseHandle()
{
    if (fHandle >= 0 || fLevel > kNone) {
        nPlatform::CloseFile(fHandle);
        fHandle = -1;
        fLevel = kNone;
    }
}

void twPath::mCheckHandle()
{
    // A failed open must not leave a level behind, or the next call would take the file as open
    // and not try again.
    if (fHandle < 0)
        fLevel = kNone;
}

void twPath::mOpenForQuery()
{
    // Below kQuery there is no handle, so nothing has to be closed before opening.
    if (fLevel >= kQuery)
        return;
    fHandle = nPlatform::OpenFile(mOsPath(), nPlatform::tOpen::kQuery);
    fLevel = kQuery;
    mCheckHandle();
}

void twPath::mOpenForRead()
{
    if (fLevel >= kReadLevel)
        return;
    mCloseHandle();
    fHandle = nPlatform::OpenFile(mOsPath(), nPlatform::tOpen::kRead);
    fLevel = kReadLevel;
    mCheckHandle();
}

void twPath::mOpenForWrite()
{
    if (fLevel >= kWriteLevel)
        return;
    // A query handle cannot serve reads, so it is given up first; if the open then fails, the
    // record has no handle at all.
    mCloseHandle();
    std::string os = mOsPath();
    uint32_t mode = 0;
    // A missing file has no mode, fails the first test and goes on to the open, which can create
    // it.
    if (nPlatform::GetMode(os, mode) && nPlatform::ModeIsReadOnly(mode))
        return;  // locked: stays without a handle
    fHandle = nPlatform::OpenFile(os, nPlatform::tOpen::kReadWrite);
    fLevel = kWriteLevel;
    mCheckHandle();
}

bool twPath::mExists()
{
    // Has a side effect: an existing file is left open at kQuery or above, and that handle answers
    // the next call.
    mOpenForQuery();
    return fHandle >= 0;
}

tFileTime twPath::mGetTime()
{
    if (!mExists())
        return tFileTime();
    uint64_t time = 0;
    if (!nPlatform::FileTime(fHandle, time))
        throw "Failed to get file time";
    return tFileTime::FromValue(time);
}

uint32_t twPath::mGetSize()
{
    if (!mExists())
        return 0;
    uint64_t size = 0;
    if (!nPlatform::FileSize(fHandle, size))
        throw "Failed to get file size";
    // A file of exactly 0xFFFFFFFF bytes returns the same value as a larger one.
    return size > std::numeric_limits<uint32_t>::max() ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

bool twPath::mCreate()
{
    if (mExists())
        return false;
    mOpenForWrite();
    return fHandle >= 0;
}

bool twPath::mDelete()
{
    // A symbolic link goes as a name, also when it points at a folder or at nothing.
    std::string os = mOsPath();
    // The link test comes first because mExists would refuse a link to a folder or to nothing.
    if (!nPlatform::IsLink(os) && !mExists())
        return false;
    // Closes without the flush that mClose does, as the file's name is going away.
    mCloseHandle();
    return nPlatform::RemoveName(os);
}

bool twPath::mIsReadOnly()
{
    if (!mExists())
        return false;
    uint32_t mode = 0;
    return nPlatform::GetMode(mOsPath(), mode) && nPlatform::ModeIsReadOnly(mode);
}

bool twPath::mSetReadOnly(bool readOnly)
{
    if (!mExists())
        return false;
    std::string os = mOsPath();
    uint32_t mode = 0;
    if (!nPlatform::GetMode(os, mode))
        return false;
    return nPlatform::SetMode(os, nPlatform::ModeWithReadOnly(mode, readOnly));
}

bool twPath::mIsHidden()
{
    if (!mExists())
        return false;
    std::string os = mOsPath();
    // Looks at the last component: in /a/.dot the slash is at 2 and the character compared is at
    // 3.
    size_t slash = os.rfind('/');
    return os.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") == 0;
}

bool twPath::mSetHidden(bool hidden)
{
    if (!mExists())
        return false;
    return mIsHidden() == hidden;
}

uint32_t twPath::mRead(void* buffer, int32_t offset, uint32_t count, tPathCallback* callback)
{
    mOpenForRead();
    // Queued before the handle and offset are checked, so count here means that the request was
    // handed over, not that bytes were read.
    if (callback)
        return QueueRequest(0, fSelf, buffer, offset, count, callback);
    if (fHandle < 0 || offset < 0)
        throw "Bad seek.";
    int64_t moved = nPlatform::ReadAt(fHandle, buffer, count, offset);
    if (moved < 0)
        throw "Error reading from file.";
    // Ten bytes asked at offset 95 of a 100-byte file move 5 and end here; buffer may already hold
    // them.
    if (moved < static_cast<int64_t>(count))
        throw "Incorrect number of bytes read from file.";
    return count;
}

uint32_t twPath::mWrite(const void* buffer, int32_t offset, uint32_t count, tPathCallback* callback)
{
    mOpenForWrite();
    // Unlike mRead, this fails before queueing. mIsReadOnly opens a query handle to pick the text,
    // so a locked file is left at kQuery.
    if (fHandle < 0)
        throw mIsReadOnly() ? "File is locked and cannot be opened for writing" : "Unable to open file for write.";
    if (callback)
        return QueueRequest(1, fSelf, const_cast<void*>(buffer), offset, count, callback);
    if (offset < 0)
        throw "Error writing to file.";
    int64_t moved = nPlatform::WriteAt(fHandle, buffer, count, offset);
    if (moved < 0)
        throw "Error writing to file.";
    if (moved < static_cast<int64_t>(count))
        throw "Incorrect number of bytes written to file.";
    return count;
}

int64_t twPath::mTransfer(bool write, void* buffer, int32_t offset, uint32_t count)
{
    if (write)
        mOpenForWrite();
    else
        mOpenForRead();
    if (fHandle < 0 || offset < 0)
        return -1;
    return write ? nPlatform::WriteAt(fHandle, buffer, count, offset)
                 : nPlatform::ReadAt(fHandle, buffer, count, offset);
}

void twPath::mClose()
{
    // The flush needs the open handle, so it comes before the close; lower levels have written
    // nothing.
    if (fHandle >= 0 && fLevel == kWriteLevel)
        nPlatform::SyncFile(fHandle);
    mCloseHandle();
}

bool twPath::mExecute(const tString& arguments)
{
    return nPlatform::Spawn(mOsPath(), SplitArguments(nNativeText::ToNative(arguments)));
}
