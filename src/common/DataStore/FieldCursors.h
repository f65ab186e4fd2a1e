#pragma once
// Cursors over the named-field stream, for records whose binary form is hot: the record
// writes its fields once, in a template over the cursor, and StreamThroughCursor picks
//   tFieldModeCursor      any mode: each field goes to its field operation with the
//                         mode word (the text form, and whatever the others do not do);
//   tBinaryFieldWriter    binary write: numbers gathered into a block of its own and
//                         handed to the stream in runs;
//   tBinaryFieldReader    binary read: numbers decoded straight from the written data.
// The binary cursors give the stream the bytes and the fields the values that the field
// operations give: the same drops at the end of the block, the same cut-off reads, and
// nothing with reads or writes off. Texts go through the field operations after the
// cursor has handed its position to the stream. Each cursor leaves the stream at its
// position when it ends.
#include "common/DataStore/FieldStream.h"
#include "common/DataStore/Varint.h"
#include "platform/LittleEndian.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class tFieldModeCursor {
public:
    tFieldModeCursor(tFieldStream& stream, uint32_t mode) : fStream(stream), fMode(mode) {}

    bool Writes() const { return (fMode & tFieldStream::kWrite) != 0; }
    // Whether names and headings are streamed (the text form).
    bool Named() const { return (fMode & tFieldStream::kText) != 0; }

    void Field(int32_t& field, const char* name) { StreamFieldI32(field, fStream, fMode, name); }
    void Field(int8_t& field, const char* name) { StreamFieldByte(field, fStream, fMode, name); }
    void Field(float& field, const char* name) { StreamFieldFloat(field, fStream, fMode, name); }
    template <std::size_t N>
    void Field(char (&field)[N], const char* name)
    {
        StreamFieldChars(field, fStream, fMode, name);
    }

    void BeginBlock(const char* heading) { fStream.BeginBlock(heading, fMode); }
    void EndBlock() { fStream.EndBlock(fMode); }
    void IncreaseDepth() { fStream.IncreaseDepth(); }
    void DecreaseDepth() { fStream.DecreaseDepth(); }

private:
    tFieldStream& fStream;
    uint32_t fMode;
};

// What the binary cursors share: no names and no block lines; the depth is kept on the
// stream as the field operations keep it.
class tBinaryFieldCursor {
public:
    static constexpr bool Named() { return false; }

    void BeginBlock(const char*) {}
    void EndBlock() {}
    void IncreaseDepth() { fStream.IncreaseDepth(); }
    void DecreaseDepth() { fStream.DecreaseDepth(); }

    tBinaryFieldCursor(const tBinaryFieldCursor&) = delete;
    tBinaryFieldCursor& operator=(const tBinaryFieldCursor&) = delete;

protected:
    explicit tBinaryFieldCursor(tFieldStream& stream) : fStream(stream) {}
    ~tBinaryFieldCursor() = default;

    tFieldStream& fStream;
};

class tBinaryFieldWriter : public tBinaryFieldCursor {
public:
    explicit tBinaryFieldWriter(tFieldStream& stream) : tBinaryFieldCursor(stream) {}
    ~tBinaryFieldWriter() { Flush(); }

    static constexpr bool Writes() { return true; }

    void Field(int32_t& field, const char*)
    {
        Reserve(nVarint::kVarintBytes);
        fUsed += nVarint::PutSigned(fBuffer + fUsed, field);
    }
    void Field(int8_t& field, const char*)
    {
        Reserve(1);
        fBuffer[fUsed++] = static_cast<uint8_t>(field);
    }
    void Field(float& field, const char*)
    {
        Reserve(4);
        nPlatform::PutLittleEndian(fBuffer + fUsed, std::bit_cast<uint32_t>(field));
        fUsed += 4;
    }
    template <std::size_t N>
    void Field(char (&field)[N], const char* name)
    {
        Flush();
        StreamFieldChars(field, fStream, tFieldStream::kWrite, name);
    }

private:
    // The gathered bytes go to the stream in one copy, which drops what does not fit as
    // the byte-by-byte writes would.
    void Flush()
    {
        fStream.WriteBytes(fBuffer, fUsed);
        fUsed = 0;
    }
    void Reserve(uint32_t count)
    {
        if (fUsed > sizeof fBuffer - count)
            Flush();
    }

    uint32_t fUsed = 0;
    uint8_t fBuffer[512];
};

class tBinaryFieldReader : public tBinaryFieldCursor {
public:
    // A byte read tells that reads are on and data is left (the byte goes back at once);
    // otherwise the cursor has nothing to read, as the field operations would not.
    explicit tBinaryFieldReader(tFieldStream& stream)
        : tBinaryFieldCursor(stream),
          fAt(stream.GetReadPosition()),
          fEnd(fAt)
    {
        uint8_t first = 0;
        if (stream.ReadU8(first)) {
            fEnd = stream.GetWritePosition();
            stream.SetReadPosition(fAt);
        }
    }
    ~tBinaryFieldReader() { fStream.SetReadPosition(fAt); }

    static constexpr bool Writes() { return false; }

    void Field(int32_t& field, const char*) { fAt += nVarint::GetSigned(fAt, fEnd, field); }
    void Field(int8_t& field, const char*)
    {
        if (fAt < fEnd)
            field = static_cast<int8_t>(*fAt++);
    }
    // A float cut off is kept, its bytes taken.
    void Field(float& field, const char*)
    {
        if (fEnd - fAt < 4) {
            fAt = fEnd;
            return;
        }
        field = std::bit_cast<float>(nPlatform::GetLittleEndian<uint32_t>(fAt));
        fAt += 4;
    }
    template <std::size_t N>
    void Field(char (&field)[N], const char* name)
    {
        fStream.SetReadPosition(fAt);
        StreamFieldChars(field, fStream, 0, name);
        fAt = fStream.GetReadPosition();
    }

private:
    const uint8_t* fAt;
    const uint8_t* fEnd;
};

// Streams a record through the cursor for the mode: streamFields(cursor) is called once
// with one of the three.
template <class tStreamFields>
void StreamThroughCursor(tFieldStream& stream, uint32_t mode, tStreamFields&& streamFields)
{
    if ((mode & tFieldStream::kText) != 0) {
        tFieldModeCursor cursor(stream, mode);
        streamFields(cursor);
    } else if ((mode & tFieldStream::kWrite) != 0) {
        tBinaryFieldWriter cursor(stream);
        streamFields(cursor);
    } else {
        tBinaryFieldReader cursor(stream);
        streamFields(cursor);
    }
}
