#pragma once
// The engine's byte stream interface, its adapter over a basic file, typed little-endian
// helpers and the size-prefixed chunk writer.
#include <cstdint>

class tBasicFile;

class tStream_Base {
public:
    virtual uint32_t mTell() = 0;
    virtual void mSeek(uint32_t position) = 0;
    // Read or write exactly count bytes.
    virtual bool mGet(void* buffer, uint32_t count) = 0;
    virtual bool mPut(const void* buffer, uint32_t count) = 0;

    // Typed helpers, little-endian on every host, one byte at a time; the first byte that
    // fails stops the transfer (the value then holds the bytes moved so far).
    tStream_Base& mReadU8(uint8_t& value);
    tStream_Base& mReadU16(uint16_t& value);
    tStream_Base& mReadU32(uint32_t& value);
    tStream_Base& mWriteU8(uint8_t value);
    tStream_Base& mWriteU32(uint32_t value);
    tStream_Base& mReadPair(uint32_t& first, uint32_t& second);
    tStream_Base& mWritePair(uint32_t first, uint32_t second);
    // A 4-byte length (0 for null) and the characters, no NUL.
    tStream_Base& mWriteText(const char* text);
    // A new NUL-terminated array the caller owns (delete[]), or null for a length of 0,
    // a text the stream does not hold whole, or no memory (the characters are skipped).
    tStream_Base& mReadText(char*& text);

protected:
    tStream_Base() = default;
    ~tStream_Base() = default;

private:
    bool mReadLE(uint32_t& value, int bytes);
    bool mWriteLE(uint32_t value, int bytes);
};

class tStream_BasicFile : public tStream_Base {
public:
    // file is not owned: its creator opens, closes and deletes it. With throwOnError a
    // short transfer throws its text (const char*), otherwise it answers false.
    tStream_BasicFile(tBasicFile* file, bool throwOnError);
    virtual ~tStream_BasicFile() = default;

    uint32_t mTell() override;
    void mSeek(uint32_t position) override;
    bool mGet(void* buffer, uint32_t count) override;
    bool mPut(const void* buffer, uint32_t count) override;

private:
    tBasicFile* fFile;
    bool fThrowOnError;
};

// Writes a chunk: tag (4 bytes), payload size (4 bytes, padding not counted), payload,
// zero bytes up to a multiple of 4.
class tStreamChunk {
public:
    static constexpr uint32_t kOpenSize = 0xFFFFFFFFu;

    // Writes the tag and a placeholder size.
    void mOpen(tStream_Base& stream, uint32_t tag);
    // Only while open: fills in the size and pads. A second close changes nothing.
    void mClose(tStream_Base& stream);

    uint32_t mGetTag() const { return fTag; }
    uint32_t mGetSize() const { return fSize; }

private:
    uint32_t fTag = 0;
    uint32_t fSize = 0;
    uint32_t fSizePosition = 0;
};
