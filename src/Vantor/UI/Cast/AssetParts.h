#pragma once
// The sub-records that several asset kinds share, and the checked reads of what a cast
// counts: a count or a string length is checked against the bytes left in the stream
// before anything is allocated or read ("file read error" when it cannot fit), for
// streams that know their size (tSizedStream); others meet their own end.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/StaticText/TextRecord.h"

#include <cstdint>
#include <vector>

class tStream;

// A stream that can tell how many bytes lie after its position.
class tSizedStream {
public:
    virtual int64_t mBytesLeft() = 0;

protected:
    ~tSizedStream() = default;
};

// A u32 count of items that take at least minBytes each.
uint32_t ReadCount(tStream& stream, uint32_t minBytes);
// A string (u32 length, one byte per character) whose length is checked first.
tStream& ReadCastString(tStream& stream, tString& text);

// The text record in file order: text, style word, three colour words, u16 string id.
tStream& operator<<(tStream& stream, const tTextRecord& record);
tStream& operator>>(tStream& stream, tTextRecord& record);

// The image lists of a button (normal, disabled, highlighted): each a u32 count and
// that many u32 ids, cast-relative on file.
struct tSpriteLists {
    std::vector<uint32_t> fNormal;
    std::vector<uint32_t> fDisabled;
    std::vector<uint32_t> fHighlighted;
};
tStream& operator<<(tStream& stream, const tSpriteLists& lists);
tStream& operator>>(tStream& stream, tSpriteLists& lists);

// Twelve colour words, four groups of three.
struct tColourTable {
    uint32_t fColours[12] = {};
};
tStream& operator<<(tStream& stream, const tColourTable& table);
tStream& operator>>(tStream& stream, tColourTable& table);

// A member of a group: cast-relative id, x, y and a word nothing reads.
struct tGroupCell {
    uint32_t fMember = 0;
    uint32_t fX = 0;
    uint32_t fY = 0;
    uint32_t fUnused = 0;

    tStream& mWrite(tStream& stream) const;
    tStream& mRead(tStream& stream);
};
