#pragma once
// tBufFile: a tFile that reads an inner tFile through a buffer. Every input and output
// goes through the inner file; byte fBufferIndex of the buffer is the byte at
// fLogicalPos while the buffer holds bytes. A file to be written is prepared with the
// one-argument mCreate forms, which act on the inner file.
#include "Vantor/Base/FileInterface/File.h"

#include <cstdint>
#include <memory>

class tBufFile : public tFile {
public:
    // bufferSize must be positive (else GenericException).
    explicit tBufFile(int32_t bufferSize);
    ~tBufFile() override;

    using tFile::mCreate;
    using tFile::mOpen;

    tPath mGetPath() override;
    bool mOpenByDialog(bool forWrite, const tString& extension, const tString& name) override;
    bool mOpenByDialog(bool forWrite, const char* extension, const char* name) override;
    tPath mLocate(tPath path, bool probeOnly) override;
    tPath mLocate(const tString& name, bool probeOnly) override;
    bool mExists() override;
    bool mClose() override;
    int32_t mRead(void* destination, int32_t count) override;
    bool mSkip(int32_t offset) override;
    bool mSeek(int32_t position) override;
    bool mSeekFromEnd(int32_t offset) override;
    tPath mGetCurrentPath() override;
    int32_t mTell() override;
    int32_t mGetSize() override;
    bool mIsEOF() override;
    int32_t mWrite(const void* source, int32_t count) override;

    // The inner file's opens for reading and creates, each with the flag false.
    virtual bool mOpen(tPath path);
    virtual bool mOpen(const tString& name);
    virtual bool mOpen(const char* name);
    virtual bool mCreate(tPath path);
    virtual bool mCreate(const tString& name);
    virtual bool mCreate(const char* name);

    int32_t mGetBufferFill() const { return fBufferFill; }
    int32_t mGetBufferIndex() const { return fBufferIndex; }

private:
    // Refills an empty buffer from fLogicalPos; false at the inner end or on failure.
    bool mRefill();
    // Seeks the inner file to fLogicalPos when it stands elsewhere.
    bool mBringInnerToLogical();
    // Runs a move of the inner file from fLogicalPos and follows it with the buffer.
    template <class tMove>
    bool mMove(tMove move);
    void mMoveIndex(int64_t delta);
    void mEmpty() { fBufferIndex = fBufferFill; }
    // After an open or locate: nothing buffered, position 0.
    bool mStartOver(bool succeeded);

    tFile fFile;
    std::unique_ptr<uint8_t[]> fBuffer;
    int32_t fBufferSize;
    int32_t fBufferFill = 0;
    int32_t fBufferIndex = 0;
    int32_t fLogicalPos = 0;
};
