// The buffered file: the input's first byte picks the buffer size, the second how many
// moves follow; the rest is the file. Reads, typed reads, skips and seeks driven by the
// moves must give the same bytes and positions as a plain file over the same data.
#include "FuzzFileSystem.h"
#include "FuzzSupport.h"
#include "Vantor/Base/FileInterface/BufFile.h"
#include "Vantor/Base/FileInterface/File.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Opens one file through a tBufFile and a plain tFile and puts both through the same list of
// moves. The low three bits of a move choose the operation and the higher bits its operand. After
// each move the two outcomes, positions and sizes must agree, or the run traps. The moves are
// taken before the contents, because Rest() takes what is left of the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    // The added one keeps the size between 1 and 64, never zero.
    const int32_t bufferSize = 1 + input.U8() % 64;
    std::vector<uint8_t> moves;
    for (int count = input.U8() % 64; count > 0; --count)
        moves.push_back(input.U8());
    const std::string contents = input.Rest();
    nFuzz::ProgramFolder();
    nFuzz::WriteFile(contents.data(), contents.size(), "prog/cast.bin");

    tBufFile buffered(bufferSize);
    tFile plain;
    const bool opened = buffered.mOpen("cast.bin");
    if (opened != plain.mOpen("cast.bin", false))
        __builtin_trap();
    if (!opened)
        return 0;
    for (size_t i = 0; i < moves.size(); ++i) {
        const uint8_t move = moves[i];
        // The range is -8 to 23, so skips also go backwards: a move of 0x0C gives 1 - 8 = -7.
        const int32_t amount = static_cast<int32_t>(move >> 3) - 8;
        bool a = false, b = false;
        switch (move % 8) {
        case 0: {
            uint8_t x[64], y[64];
            // Here the low three bits are zero, so the count is even and at most 248 >> 2 = 62,
            // which fits the 64-byte arrays.
            const int32_t count = move >> 2;
            const int32_t got = buffered.mRead(x, count);
            // Testing got > 0 first keeps a negative result from becoming a huge memcmp length.
            if (got != plain.mRead(y, count) || (got > 0 && std::memcmp(x, y, static_cast<size_t>(got)) != 0))
                __builtin_trap();
            nFuzz::Observe(static_cast<uint32_t>(got));
            // The read was compared above, so equal flags leave only position and size to the
            // shared check.
            a = b = true;
            break;
        }
        case 1: {
            uint32_t x = 0, y = 0;
            a = buffered.mReadU32(x);
            b = plain.mReadU32(y);
            a = a && x == y;
            b = b && x == y;
            break;
        }
        case 2: {
            uint16_t x = 0, y = 0;
            a = buffered.mReadU16(x);
            b = plain.mReadU16(y);
            a = a && x == y;
            b = b && x == y;
            break;
        }
        case 3: {
            uint8_t x = 0, y = 0;
            a = buffered.mReadU8(x);
            b = plain.mReadU8(y);
            a = a && x == y;
            b = b && x == y;
            break;
        }
        case 4:
            a = buffered.mSkip(amount);
            b = plain.mSkip(amount);
            break;
        case 5:
            a = buffered.mSeek(move >> 3);
            b = plain.mSeek(move >> 3);
            break;
        case 6:
            // The offset runs from 0 down to -31 and can reach before the start of a short file.
            a = buffered.mSeekFromEnd(-(move >> 3));
            b = plain.mSeekFromEnd(-(move >> 3));
            break;
        default:
            a = buffered.mIsEOF();
            b = plain.mIsEOF();
            break;
        }
        if (a != b || buffered.mTell() != plain.mTell() || buffered.mGetSize() != plain.mGetSize())
            __builtin_trap();
        nFuzz::Observe(static_cast<uint32_t>(buffered.mTell()));
    }
    buffered.mClose();
    plain.mClose();
    return 0;
}
