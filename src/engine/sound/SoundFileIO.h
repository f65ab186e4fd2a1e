#pragma once
// The engine's sound files. tSoundFileIOBase adds positioned and queued reads to the
// basic file; tSoundFileIO is a file of the platform layer. A name is taken in either
// separator and matched case-blind, first against the current folder, then against the
// program's folder; names of 260 characters or more are refused, not cut.
//
// Reads and writes hold the sound file lock around the system call; a short read is
// padded with zeros. The texts of mRead, mWrite, mTell, mSize and the seeks always go
// to the deferred part of the sound trace, since the reader thread calls them too.
// Queued reads (mAsynchReadAt, mReadAsync) go to the process's read queue
// (AsynchReadQueue.h); closing a file withdraws its queued requests without calling
// them back.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>

class tSoundFileIOBase : public tBasicFile {
public:
    static constexpr uint32_t kMaxPathLength = 259;

    // Reads count bytes at position (a seek first when it is not the current one).
    virtual uint32_t mReadAt(void* buffer, uint32_t count, uint32_t position) = 0;
    virtual bool mIsAsynchReadInProgress() = 0;
    // Queues a read of count bytes at position; done gets context and the bytes read
    // (0: failed or cancelled) on the reader thread. False when it cannot be queued.
    virtual bool mAsynchReadAt(void* buffer, uint32_t count, uint32_t position, tReadDone done, void* context) = 0;
};

class tSoundFileIO : public tSoundFileIOBase {
public:
    tSoundFileIO() = default;
    ~tSoundFileIO() override;

    bool mOpenRead(const char* name) override;
    bool mOpenWrite(const char* name) override;
    bool mIsOpen() override;
    bool mClose() override;
    bool mIsEOF() override;
    uint32_t mRead(void* buffer, uint32_t count) override;
    uint32_t mWrite(const void* buffer, uint32_t count) override;
    uint32_t mTell() override;
    uint32_t mSize() override;
    bool mSeek(int32_t offset) override;
    bool mSeekRelative(int32_t offset) override;
    bool mSeekFromEnd(int32_t offset) override;
    bool mReadAsync(void* buffer, uint32_t count, tReadDone done, void* context) override;
    uint32_t mReadAt(void* buffer, uint32_t count, uint32_t position) override;
    bool mIsAsynchReadInProgress() override { return false; }
    bool mAsynchReadAt(void* buffer, uint32_t count, uint32_t position, tReadDone done, void* context) override;

private:
    // The read under the file lock, from position when it is 0 or more, else from the
    // file's own position.
    uint32_t mReadLocked(void* buffer, uint32_t count, int64_t position);
    bool mSeekTo(int64_t position);

    int fFile = -1;
    int64_t fPosition = 0;
    uint8_t fOpenForReading = 0;
    uint8_t fOpenForWriting = 0;
};

// Makes sure the reader thread runs, then gives a new closed sound file (the caller
// deletes it).
tSoundFileIO* NewSoundFile();
