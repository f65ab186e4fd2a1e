#pragma once
// The cast writer: builds cast files (".x5") and indexes ("qdx") from assets, the
// inverse of tCastMgr's reader. A cast is laid out as the 14-byte header, the item data
// in the order added (each item's offset and size set as it is placed), then the
// directory: reserved u32, record count, records (u16 kind, then the asset's mWrite).
// The helpers make the item data of palettes, sound headers and sequences.
#include "Vantor/UI/Cast/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class tCastWriter {
public:
    static constexpr uint32_t kMagic = 0x214D444D;  // "MDM!"
    static constexpr uint32_t kHeaderSize = 14;

    // A record; returns its 1-based id in this cast.
    uint32_t mAdd(std::unique_ptr<tAsset> asset);
    // A data item: the data is placed in the file and the item's size and offset set.
    uint32_t mAddItem(std::unique_ptr<tCastItem> item, const std::vector<uint8_t>& data);
    // A record written as given bytes after its kind (damaged or unknown records).
    uint32_t mAddRaw(uint16_t kind, const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> mCastBytes(uint32_t magic = kMagic, uint16_t depth = 16) const;
    // The records alone (kind, record), as a cast's directory and an index hold them.
    std::vector<uint8_t> mRecordBytes() const;
    uint32_t mGetCount() const { return static_cast<uint32_t>(fRecords.size()); }

private:
    struct tRecord {
        std::unique_ptr<tAsset> fAsset;
        uint16_t fKind = 0;
        std::vector<uint8_t> fRaw;
    };
    std::vector<tRecord> fRecords;
    std::vector<uint8_t> fData;
};

// An index over casts: each (entry name, the cast's writer) in order.
std::vector<uint8_t> WriteCastIndex(const std::vector<std::pair<std::string, const tCastWriter*>>& casts,
                                    uint32_t magic = tCastWriter::kMagic);

// 78 header bytes (channel count at 21, rate code at 23, bits at 63), then the samples.
std::vector<uint8_t> MakeSoundData(uint8_t channels, uint8_t rateCode, uint8_t bits,
                                   const std::vector<uint8_t>& samples);

// A sequence: frames of entries (track, type, cast-relative sprite id, two u16).
struct tSequenceEntry {
    uint8_t fTrack = 0;
    uint16_t fType = 0;
    uint16_t fSprite = 0;
    uint16_t fA = 0;
    uint16_t fB = 0;
};
std::vector<uint8_t> MakeSequenceData(uint16_t tracks, const std::vector<std::vector<tSequenceEntry>>& frames);
