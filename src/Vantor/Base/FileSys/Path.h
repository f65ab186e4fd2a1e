#pragma once
// The file record. It keeps one open file handle between calls, raised as needed:
// level 1 query (O_PATH), 2 read, 3 read and write. The handle belongs to the record
// registered in the cookie table: a copy starts without one, and destroying a record
// closes its file.
#include "Vantor/Base/FileSys/PortableObjects.h"

#include <string>

class twPath : public tgPath {
public:
    enum : int32_t { kNone = 0, kQuery = 1, kReadLevel = 2, kWriteLevel = 3 };

    twPath() = default;
    twPath(const tString& name, const tDir& dir);
    twPath(const twPath& other);
    twPath& operator=(const twPath& other);
    ~twPath() override;

    tString mGetFullName() const override { return fFullName; }
    tFileTime mGetTime() override;
    bool mExists() override;
    // 0 for a missing file; 0xFFFFFFFF from 4 GiB on.
    uint32_t mGetSize() override;
    // Creates a missing file; an existing one is left as it is.
    bool mCreate() override;
    // Removes the name; a symbolic link is removed itself, never what it points at.
    bool mDelete() override;
    // Read-only: the owner may not write. It is honoured for every user: a read-only
    // file is never opened for writing.
    bool mSetReadOnly(bool readOnly) override;
    bool mIsReadOnly() override;
    // Hidden: the name starts with '.'; that cannot change without a rename, so
    // mSetHidden succeeds only when the file already is as asked.
    bool mSetHidden(bool hidden) override;
    bool mIsHidden() override;
    // With a callback the request goes to the I/O worker and count returns at once.
    uint32_t mRead(void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) override;
    uint32_t mWrite(const void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) override;
    // Flushes a file open for writing to disk, then closes it.
    void mClose() override;
    // Starts the file as a program with the blank-separated arguments (double quotes
    // group); no shell is involved.
    bool mExecute(const tString& arguments) override;

    void mOpenForQuery();
    void mOpenForRead();
    void mOpenForWrite();
    // One transfer at offset through the record's handle, for the I/O worker: the bytes
    // moved, or -1 when nothing could be moved.
    int64_t mTransfer(bool write, void* buffer, int32_t offset, uint32_t count);

    const tString& mGetFullPath() const { return fFullPath; }
    int32_t mGetLevel() const { return fLevel; }

private:
    std::string mOsPath() const;
    void mCloseHandle();
    void mCheckHandle();

    tString fFullName;
    tString fFullPath;
    int fHandle = -1;
    int32_t fLevel = kNone;
};
