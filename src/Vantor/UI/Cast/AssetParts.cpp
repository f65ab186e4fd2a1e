/*
 * Writes and reads the shared sub-records field by field, with each reader taking the fields in
 * the order its writer puts them. Counts and string lengths pass through ReadCount, which asks
 * CheckFits whether the announced bytes can still be in the stream, before a vector is sized or a
 * text is read.
 */
#include "Vantor/UI/Cast/AssetParts.h"

#include "Vantor/UI/Stream.h"

namespace {

void CheckFits(tStream& stream, uint64_t bytes)
{
    if (auto* sized = dynamic_cast<tSizedStream*>(&stream)) {
        const int64_t left = sized->mBytesLeft();
        // A negative rest is tested first, because as an unsigned number it would be huge and let
        // any size pass.
        if (left < 0 || bytes > static_cast<uint64_t>(left))
            throw "file read error";
    }
}

tStream& WriteIds(tStream& stream, const std::vector<uint32_t>& ids)
{
    stream << static_cast<uint32_t>(ids.size());
    for (uint32_t id : ids)
        stream << id;
    return stream;
}

tStream& ReadIds(tStream& stream, std::vector<uint32_t>& ids)
{
    // Cleared before the count is read, so a refused count leaves the list empty rather than
    // holding old ids.
    ids.clear();
    const uint32_t count = ReadCount(stream, 4);
    ids.resize(count);
    for (uint32_t& id : ids)
        stream >> id;
    return stream;
}

}  // namespace

uint32_t ReadCount(tStream& stream, uint32_t minBytes)
{
    uint32_t count = 0;
    stream >> count;
    // The product is formed in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass.
    CheckFits(stream, uint64_t{count} * minBytes);
    return count;
}

tStream& ReadCastString(tStream& stream, tString& text)
{
    // The length is checked, then read again with the text.
    const int32_t at = stream.mTell();
    ReadCount(stream, 1);
    // Back to the length, which the string's own read expects to find first.
    stream.mSeek(at);
    return stream >> text;
}

tStream& operator<<(tStream& stream, const tTextRecord& r)
{
    return stream << r.fText << r.fStyleWord << r.fColors[0] << r.fColors[1] << r.fColors[2] << r.fStringId;
}

tStream& operator>>(tStream& stream, tTextRecord& r)
{
    return ReadCastString(stream, r.fText) >> r.fStyleWord >> r.fColors[0] >> r.fColors[1] >> r.fColors[2] >>
           r.fStringId;
}

tStream& operator<<(tStream& stream, const tSpriteLists& lists)
{
    WriteIds(stream, lists.fNormal);
    WriteIds(stream, lists.fDisabled);
    return WriteIds(stream, lists.fHighlighted);
}

tStream& operator>>(tStream& stream, tSpriteLists& lists)
{
    ReadIds(stream, lists.fNormal);
    ReadIds(stream, lists.fDisabled);
    return ReadIds(stream, lists.fHighlighted);
}

tStream& operator<<(tStream& stream, const tColourTable& table)
{
    for (uint32_t colour : table.fColours)
        stream << colour;
    return stream;
}

tStream& operator>>(tStream& stream, tColourTable& table)
{
    for (uint32_t& colour : table.fColours)
        stream >> colour;
    return stream;
}

tStream& tGroupCell::mWrite(tStream& stream) const
{
    // Four u32 words, 16 bytes a cell; fUnused is kept so that a cell is written back as it was
    // read.
    return stream << fMember << fX << fY << fUnused;
}
tStream& tGroupCell::mRead(tStream& stream)
{
    return stream >> fMember >> fX >> fY >> fUnused;
}
