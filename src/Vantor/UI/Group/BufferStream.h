#pragma once
// tBufferStream: a tStream over a block of memory of known size (a held cast item).
// Reads and writes move a position; every one is checked against the block, and one
// that would pass its end reads or writes nothing and throws "file read error" (or
// "file write error"), as the file streams do, so a short item fails its load. A seek
// outside the block throws "file seek error".
#include "Vantor/UI/Cast/AssetParts.h"
#include "Vantor/UI/Stream.h"

#include <cstddef>
#include <cstdint>

class tBufferStream : public tStream, public tSizedStream {
public:
    tBufferStream(uint8_t* data, size_t size) : fData(data), fSize(size) {}

    int32_t mTell() override { return static_cast<int32_t>(fAt); }
    void mSeek(int32_t position) override;
    tStream& mRead(void* buffer, int32_t count) override;
    tStream& mWrite(const void* buffer, int32_t count) override;

    int64_t mBytesLeft() override { return static_cast<int64_t>(fSize - fAt); }

    size_t mGetSize() const { return fSize; }

private:
    uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};
