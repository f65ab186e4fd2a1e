#pragma once
// tFile: the engine's file object for data files. A file is found by name along the
// search folders under the program folder (the program folder, its "X5", its "Assets"
// and the "Sounds", "Art" and "Movies" of "Assets"), or given as a tPath. It keeps its
// own position and size and reads and writes there; typed reads and writes move a
// value's bytes unchanged. Files for writing live in the current folder. Failures are
// answered by result (false, -1 or an invalid tPath); texts thrown by the file-system
// layer pass through.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <vector>

class tFileSession;

// Asked when a file was not found; each answers whether the file is now reachable.
class tFileNotFoundHook {
public:
    virtual ~tFileNotFoundHook() = default;
    virtual bool mNameNotFound(const tString& name) = 0;
    virtual bool mPathNotFound(tPath path) = 0;
};

class tFile {
public:
    tFile() = default;
    tFile(const tFile&) = delete;
    tFile& operator=(const tFile&) = delete;
    // Closes a valid path.
    virtual ~tFile();

    virtual tPath mGetPath();
    // Lets the user choose a file (save dialog for writing, else open dialog) and opens
    // it; false when cancelled or before the search paths exist.
    virtual bool mOpenByDialog(bool forWrite, const tString& extension, const tString& name);
    virtual bool mOpenByDialog(bool forWrite, const char* extension, const char* name);
    // Finds a file; unless probeOnly it becomes this file's path. Position 0 either way.
    virtual tPath mLocate(tPath path, bool probeOnly);
    virtual tPath mLocate(const tString& name, bool probeOnly);
    virtual bool mExists();
    // Open for reading: a path is taken where it is when its file exists there, else
    // its name is searched along the search paths; a name is searched only there. The
    // flag is not consulted.
    virtual bool mOpen(tPath path, bool flag);
    virtual bool mOpen(const tString& name, bool flag);
    virtual bool mOpen(const char* name, bool flag);
    // Closes the file; the path stays set, size and position become 0.
    virtual bool mClose();
    // Up to count bytes from the position, cut at the size: the bytes read, -1 without
    // a file or for a negative count.
    virtual int32_t mRead(void* destination, int32_t count);
    // Typed reads: true when the whole value was read.
    virtual bool mReadU32(uint32_t* value);
    virtual bool mReadI32(int32_t* value);
    virtual bool mReadU16(uint16_t* value);
    virtual bool mReadI16(int16_t* value);
    virtual bool mReadU8(uint8_t* value);
    virtual bool mReadI8(int8_t* value);
    virtual bool mReadU32(uint32_t& value);
    virtual bool mReadI32(int32_t& value);
    virtual bool mReadU16(uint16_t& value);
    virtual bool mReadI16(int16_t& value);
    virtual bool mReadU8(uint8_t& value);
    virtual bool mReadI8(int8_t& value);
    // Moves within 0..size; false (and the position kept) outside it.
    virtual bool mSkip(int32_t offset);
    virtual bool mSeek(int32_t position);
    virtual bool mSeekFromEnd(int32_t offset);
    virtual tPath mGetCurrentPath();
    // Position and size; -1 without a file.
    virtual int32_t mTell();
    virtual int32_t mGetSize();
    virtual bool mIsEOF();
    // Opens name in the current folder for writing without truncating it: true when the
    // file exists. A following write creates a missing file.
    virtual bool mOpenForUpdate(const tString& name);
    // Makes a new empty file (an existing one is deleted first); the flag is passed on
    // only when the lookup is repeated after the missing-file hook.
    virtual bool mCreate(tPath path, bool flag);
    virtual bool mCreate(const tString& name, bool flag);
    virtual bool mCreate(const char* name, bool flag);
    // count bytes at the position; the size grows past the end. -1 without a file or
    // after a read open.
    virtual int32_t mWrite(const void* source, int32_t count);
    // Typed writes: true when the whole value was written.
    virtual bool mWriteU32(const uint32_t* value);
    virtual bool mWriteI32(const int32_t* value);
    virtual bool mWriteU16(const uint16_t* value);
    virtual bool mWriteI16(const int16_t* value);
    virtual bool mWriteU8(const uint8_t* value);
    virtual bool mWriteI8(const int8_t* value);
    virtual bool mWriteU32(const uint32_t& value);
    virtual bool mWriteI32(const int32_t& value);
    virtual bool mWriteU16(const uint16_t& value);
    virtual bool mWriteI16(const int16_t& value);
    virtual bool mWriteU8(const uint8_t& value);
    virtual bool mWriteI8(const int8_t& value);

    // The session every tFile resolves paths through; null before the search paths are
    // built and after ShutdownFileSearchPaths.
    static tFileSession* mGetSession();

private:
    tPath mLocateName(const tString& name, bool probeOnly, bool mayAskHook);
    tPath mLocatePath(tPath path, bool probeOnly, bool mayAskHook);
    bool mOpenForUpdateOnce(const tString& name, bool mayAskHook);
    bool mCreateName(const tString& name, bool flag, bool mayAskHook);
    bool mCreatePath(tPath path, bool flag, bool mayAskHook);
    // fPath becomes name in the current folder; false (after asking the hook) when
    // that is not valid. On a hook's true, retried is set to the repeated operation's
    // result.
    bool mNameInCurrentFolder(const tString& name);
    // Deletes an existing file at fPath, then makes a new empty one.
    bool mReplaceWithNewFile();
    template <class tValue>
    bool mReadValue(tValue* value);
    template <class tValue>
    bool mWriteValue(const tValue* value);

    tPath fPath;
    int32_t fPosition = 0;
    int32_t fSize = 0;
    bool fReadOnly = false;
};

// Builds the search paths once (the framework's start; the locate and open operations
// build them on first use).
void InitFileSearchPaths();
// Deletes the shared session; the list and its built flag stay.
void ShutdownFileSearchPaths();
std::vector<tDir> GetFileSearchPaths();
// Stores folders as the list, without those that are invalid or missing.
void SetFileSearchPaths(std::vector<tDir> folders);
void SetFileNotFoundHook(tFileNotFoundHook* hook);
// Test support: deletes the shared session, empties the list, clears the built flag and
// removes the hook.
void ResetFileSearchPaths();
