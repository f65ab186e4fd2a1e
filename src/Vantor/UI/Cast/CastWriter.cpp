/*
 * Builds the bytes of cast files, cast indexes and item data in memory. A tCastWriter collects
 * records and item data in the order they are added; mCastBytes then lays out header, data and
 * directory, while WriteCastIndex joins the records of several writers without their data. Both
 * take the records from mRecordBytes, so a cast and its index entry agree. Sound and sequence data
 * come from the two free functions at the end and go in through mAddItem.
 */
#include "Vantor/UI/Cast/CastWriter.h"

#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Cast/ByteStream.h"

uint32_t tCastWriter::mAdd(std::unique_ptr<tAsset> asset)
{
    tRecord record;
    // The kind is copied before the asset is moved away, and it is written from the record so that
    // raw records without an asset have one too.
    record.fKind = asset->fKind;
    asset->fId = static_cast<uint32_t>(fRecords.size() + 1);
    record.fAsset = std::move(asset);
    fRecords.push_back(std::move(record));
    return static_cast<uint32_t>(fRecords.size());
}

uint32_t tCastWriter::mAddItem(std::unique_ptr<tCastItem> item, const std::vector<uint8_t>& data)
{
    // The offset is taken before the data is appended and counts from the start of the file.
    // Behind the 14-byte header the first item lies at 14, and after a 28-byte sprite the next
    // lies at 42.
    item->fOffset = kHeaderSize + static_cast<uint32_t>(fData.size());
    item->fSize = static_cast<uint32_t>(data.size());
    fData.insert(fData.end(), data.begin(), data.end());
    return mAdd(std::move(item));
}

// The record has no asset, which makes mRecordBytes write the given bytes as they are. It still
// uses up an id.
uint32_t tCastWriter::mAddRaw(uint16_t kind, const std::vector<uint8_t>& bytes)
{
    tRecord record;
    record.fKind = kind;
    record.fRaw = bytes;
    fRecords.push_back(std::move(record));
    return static_cast<uint32_t>(fRecords.size());
}

std::vector<uint8_t> tCastWriter::mRecordBytes() const
{
    tByteStream stream;
    for (const tRecord& record : fRecords) {
        stream << record.fKind;
        if (record.fAsset != nullptr) {
            record.fAsset->mWrite(stream);
            if (record.fAsset->fVersion < tAsset::kCurrentVersion)
                stream << record.fAsset->fName;
        } else {
            stream.mWrite(record.fRaw.data(), static_cast<int32_t>(record.fRaw.size()));
        }
    }
    return stream.mGetBytes();
}

std::vector<uint8_t> tCastWriter::mCastBytes(uint32_t magic, uint16_t depth) const
{
    tByteStream stream;
    // The directory follows the item data: one 28-byte sprite puts it at 14 + 28 = 42.
    const auto directory = static_cast<uint32_t>(kHeaderSize + fData.size());
    stream << magic << uint16_t{0} << uint16_t{0} << depth << directory;
    stream.mWrite(fData.data(), static_cast<int32_t>(fData.size()));
    stream << uint32_t{0} << mGetCount();
    const std::vector<uint8_t> records = mRecordBytes();
    stream.mWrite(records.data(), static_cast<int32_t>(records.size()));
    return stream.mGetBytes();
}

std::vector<uint8_t> WriteCastIndex(const std::vector<std::pair<std::string, const tCastWriter*>>& casts,
                                    uint32_t magic)
{
    // Header, then every cast's records, then the directory of entries.
    tByteStream stream;
    // The directory's position is not known yet, so a zero holds its place at offset 10, behind
    // the magic and three u16.
    stream << magic << uint16_t{0} << uint16_t{0} << uint16_t{16} << uint32_t{0};
    std::vector<uint32_t> positions;
    for (const auto& cast : casts) {
        // The position points at the first record itself; the count, which a cast keeps in front
        // of its records, goes into the entry instead.
        positions.push_back(static_cast<uint32_t>(stream.mTell()));
        const std::vector<uint8_t> records = cast.second->mRecordBytes();
        stream.mWrite(records.data(), static_cast<int32_t>(records.size()));
    }
    const auto directory = static_cast<uint32_t>(stream.mTell());
    stream << static_cast<uint32_t>(casts.size());
    for (size_t i = 0; i < casts.size(); ++i)
        stream << tString(casts[i].first) << positions[i] << uint32_t{0} << casts[i].second->mGetCount();
    stream.mSeek(10);
    stream << directory;
    return stream.mGetBytes();
}

std::vector<uint8_t> MakeSoundData(uint8_t channels, uint8_t rateCode, uint8_t bits,
                                   const std::vector<uint8_t>& samples)
{
    // Only three bytes of the 78-byte header are filled in; the samples follow directly.
    std::vector<uint8_t> data(78, 0);
    data[21] = channels;
    data[23] = rateCode;
    data[63] = bits;
    data.insert(data.end(), samples.begin(), samples.end());
    return data;
}

// The data starts with six u16, 12 bytes in all, of which only the frame and track counts are set.
// Each frame is a one-byte entry count and its entries, so a frame can hold at most 255.
std::vector<uint8_t> MakeSequenceData(uint16_t tracks, const std::vector<std::vector<tSequenceEntry>>& frames)
{
    tByteStream stream;
    stream << static_cast<uint16_t>(frames.size()) << tracks << uint16_t{0} << uint16_t{0} << uint16_t{0}
           << uint16_t{0};
    for (const auto& frame : frames) {
        stream << static_cast<uint8_t>(frame.size());
        for (const tSequenceEntry& e : frame)
            stream << e.fTrack << e.fType << e.fSprite << e.fA << e.fB;
    }
    return stream.mGetBytes();
}
