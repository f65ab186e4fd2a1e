#pragma once
// A tStream over a byte vector in memory (the cast writer's target). Writes go at the
// position, growing the vector; a read past the end throws "file read error" as a
// file stream does, and a seek past the end "file seek error".
#include "Vantor/UI/Cast/AssetParts.h"
#include "Vantor/UI/Stream.h"

#include <vector>

class tByteStream : public tStream, public tSizedStream {
public:
    tByteStream() = default;
    explicit tByteStream(std::vector<uint8_t> bytes) : fBytes(std::move(bytes)) {}

    int32_t mTell() override { return fAt; }
    void mSeek(int32_t position) override;
    tStream& mRead(void* buffer, int32_t count) override;
    tStream& mWrite(const void* buffer, int32_t count) override;
    int64_t mBytesLeft() override { return static_cast<int64_t>(fBytes.size()) - fAt; }

    const std::vector<uint8_t>& mGetBytes() const { return fBytes; }

private:
    std::vector<uint8_t> fBytes;
    int32_t fAt = 0;
};
