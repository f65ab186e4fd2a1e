#pragma once
// The engine's smallest file abstraction: open one file by name, read or write bytes at
// a position, close it. GetCrtFileSystem hands out the C runtime implementation, rooted
// in the program's folder; the caller deletes it through the virtual destructor.
#include <cstdint>

class tBasicFile {
public:
    // Completion of an asynchronous read: the context and the bytes moved (0: failure).
    using tReadDone = void (*)(void* context, uint32_t result);

    tBasicFile() = default;
    tBasicFile(const tBasicFile&) = delete;
    tBasicFile& operator=(const tBasicFile&) = delete;
    virtual ~tBasicFile() = default;

    virtual bool mOpenRead(const char* name) = 0;
    virtual bool mOpenWrite(const char* name) = 0;
    virtual bool mIsOpen() = 0;
    virtual bool mClose() = 0;
    virtual bool mIsEOF() = 0;
    virtual uint32_t mRead(void* buffer, uint32_t count) = 0;
    virtual uint32_t mWrite(const void* buffer, uint32_t count) = 0;
    virtual uint32_t mTell() = 0;
    virtual uint32_t mSize() = 0;
    virtual bool mSeek(int32_t offset) = 0;
    virtual bool mSeekRelative(int32_t offset) = 0;
    virtual bool mSeekFromEnd(int32_t offset) = 0;
    // Reads nothing: calls done at once with (context, 0) and answers false.
    virtual bool mReadAsync(void* buffer, uint32_t count, tReadDone done, void* context);
};

// Makes a new file object over a factory of the caller's choice (null: the default).
using tBasicFileFactory = tBasicFile* (*)();

// The C runtime file layer. The root is the program's folder, with '/' and no trailing
// '/'; relative names are opened beneath it.
bool InitCRTFileRoot(bool useProgramFolder);
void ShutdownCRTFileRoot();
bool IsCRTFileRootKnown();
// A new C runtime file (root made known first), or null.
tBasicFile* GetCrtFileSystem();
