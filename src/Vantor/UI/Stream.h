#pragma once
// The framework's byte stream base. Numbers travel least significant byte first on
// every host; the swap flag tells whether the host stores them the other way.
// Derived streams report failures by throwing.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>
#include <vector>

class tString;

// A record of four 16-bit values, streamed in field order.
struct tQuad16 {
    uint16_t fA = 0;
    uint16_t fB = 0;
    uint16_t fC = 0;
    uint16_t fD = 0;
};

class tStream {
public:
    tStream();
    tStream(const tStream&) = delete;
    tStream& operator=(const tStream&) = delete;
    virtual ~tStream() = default;

    virtual int32_t mTell() = 0;
    virtual void mSeek(int32_t position) = 0;
    virtual tStream& mRead(void* buffer, int32_t count) = 0;
    virtual tStream& mWrite(const void* buffer, int32_t count) = 0;

    tStream& operator>>(uint8_t& value);
    tStream& operator>>(uint16_t& value);
    tStream& operator>>(uint32_t& value);
    tStream& operator<<(uint8_t value);
    tStream& operator<<(uint16_t value);
    tStream& operator<<(uint32_t value);

    // A point: x, then y, each as 16 bits.
    tStream& operator>>(tPoint16& point);
    tStream& operator<<(tPoint16 point);

    // A 32-bit length, then one byte per character (its low 8 bits).
    tStream& operator<<(const tString& text);
    // The form above; each byte becomes the character of the same value.
    tStream& operator>>(tString& text);

    // Clears size bytes of buffer, reads a 4-byte length in file order and that many
    // bytes, keeping at most size - 1 of them before the closing zero.
    tStream& ReadCString(char* buffer, int32_t size);
    // Frees *text (delete[]) when set, then reads a 4-byte length in file order and the
    // bytes into a new zero-ended block (new[]) that the caller owns.
    tStream& ReadNewCString(char** text);
    // A 32-bit count, then the bytes.
    tStream& WriteBytes(const std::vector<uint8_t>& bytes);
    tStream& ReadBytes(std::vector<uint8_t>& bytes);
    tStream& WriteQuad16(tQuad16 record);
    tStream& ReadQuad16(tQuad16& record);

    bool mSwapsBytes() const { return fSwap; }

protected:
    bool fSwap;

private:
    // Reads count bytes into out in bounded steps, so that a damaged length meets the
    // end of the stream before it can claim memory it does not hold.
    template <class tBytes>
    void mReadSized(uint32_t count, tBytes& out);
    uint32_t mReadRawLength();
};
