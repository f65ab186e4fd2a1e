#pragma once
// The .mod model file: little-endian chunks of a 4-letter tag (stored in reading order),
// a 32-bit payload length (padding not counted) and the payload; the next chunk starts
// at the payload's end rounded up to 4. The file is one "MDLS" chunk: a 36-byte header
// (version, radius, level count, hysteresis, five level distances), then "STRS",
// "MATS", "PNTS" and up to four "MOD0" chunks; a "MOD0" holds the vertex and polygon
// counts, one "VTXS" and one "POLY" chunk per polygon. Unknown chunks are skipped.
//
// tModelInput reads such a file through an engine stream with every read bounded: a
// chunk must lie inside its parent, a count must fit the bytes its chunk holds before
// anything is allocated for it, and a read past the file's end fails. It never throws.
#include "Vantor/Base/File/Stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nModelFormat {

constexpr uint32_t MakeTag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

inline constexpr uint32_t kTagModel = MakeTag("MDLS");
inline constexpr uint32_t kTagStrings = MakeTag("STRS");
inline constexpr uint32_t kTagMaterials = MakeTag("MATS");
inline constexpr uint32_t kTagPoints = MakeTag("PNTS");
inline constexpr uint32_t kTagLevel = MakeTag("MOD0");
inline constexpr uint32_t kTagVertices = MakeTag("VTXS");
inline constexpr uint32_t kTagPolygon = MakeTag("POLY");

inline constexpr uint32_t kChunkHeaderSize = 8;
inline constexpr uint32_t kModelHeaderSize = 36;
inline constexpr uint32_t kLevelHeaderSize = 8;
inline constexpr uint32_t kVertexSize = 12;
inline constexpr uint32_t kPolygonHeaderSize = 20;
inline constexpr uint32_t kCornerSize = 28;
inline constexpr uint32_t kMaterialSize = 28;
inline constexpr uint32_t kMaterialSize2 = 36;
inline constexpr uint32_t kPointSize = 16;
inline constexpr int32_t kMaxLevels = 4;
inline constexpr int32_t kDistanceCount = 5;
inline constexpr uint32_t kMinMajorVersion = 2;
inline constexpr uint32_t kVersion2 = 0x200;

// Material flags the model itself looks at.
inline constexpr uint32_t kMaterialTextured = 0x01;
inline constexpr uint32_t kMaterialSmooth = 0x02;
inline constexpr uint32_t kMaterialSecondTexture = 0x20;

// The reader's failure texts.
inline constexpr const char* kNoFileObject = "[Internal error] Could not create file object\n";
inline constexpr const char* kCannotOpen = "Unable to open input file\n";
inline constexpr const char* kCorrupt = "Model file seems corrupt\n";
inline constexpr const char* kBadLevelCount = "Model has invalid number of LODs\n";
inline constexpr const char* kOldVersion = "Model has a format less than version 2.\n";

}  // namespace nModelFormat

struct tModelChunk {
    uint32_t fTag = 0;
    uint32_t fStart = 0;  // first payload byte
    uint32_t fEnd = 0;    // one past the last payload byte
    uint32_t fNext = 0;   // where the next chunk of the parent starts

    uint32_t mLength() const { return fEnd - fStart; }
};

class tModelInput {
public:
    // size: the file's length; nothing at or beyond it is read.
    tModelInput(tStream_Base& stream, uint32_t size) : fStream(stream), fSize(size), fPosition(stream.mTell()) {}

    // The position is kept here: asking the file for it costs a system call a field.
    uint32_t mTell() const { return fPosition; }
    bool mSeek(uint32_t position);
    bool mReadU16(uint16_t& value);
    bool mReadU32(uint32_t& value);
    bool mReadI32(int32_t& value);
    bool mReadF32(float& value);
    bool mReadBytes(void* buffer, uint32_t count);

    // Reads the next count bytes (at most to the file's end) with one transfer, so that
    // the fields after it come from memory; false when they cannot be read.
    bool mPrefetch(uint32_t count);

    // Reads the chunk header at the current position; false when the header or the
    // payload it announces does not fit before parentEnd.
    bool mReadChunk(uint32_t parentEnd, tModelChunk& chunk);
    // Moves to the chunk's next sibling (its aligned end, at most parentEnd).
    bool mSkipTo(const tModelChunk& chunk) { return mSeek(chunk.fNext); }

    uint32_t mGetSize() const { return fSize; }

private:
    tStream_Base& fStream;
    uint32_t fSize;
    uint32_t fPosition;  // where the next field starts
    // Prefetched bytes: fPosition is at fBuffer[fBufferAt]; the stream is at the end.
    std::vector<uint8_t> fBuffer;
    size_t fBufferAt = 0;
};
