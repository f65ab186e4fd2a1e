/*
 * Turns blocks of 4-bit codes into 16-bit samples by adding up scaled differences. Each channel
 * has its own tChannelState, filled from the block's header and then changed by each code in turn,
 * so codes must be decoded in order and none can be skipped. Nothing is carried from one block to
 * the next. ImaFramesPerBlock and DecodeImaBlock must agree on the frame count, because callers
 * size the output by the first.
 */
#include "platform/ImaAdpcm.h"

namespace nPlatform {

namespace {

constexpr int16_t kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole code. Both halves are equal because bit 3 is only the sign of the
// difference and has no effect on the step.
constexpr int8_t kIndexChange[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct tChannelState {
    int32_t fPredictor = 0;
    int32_t fIndex = 0;

    // Bits 0 to 2 add a quarter, a half and the whole of the step to a base of one eighth, and bit
    // 3 subtracts the sum. The step is read before fIndex changes, so a code affects the step of
    // the next sample only. Both values are clamped: fPredictor to 16 bits, fIndex to the 89
    // entries of kSteps.
    int16_t mDecode(uint8_t code)
    {
        int32_t step = kSteps[fIndex];
        int32_t diff = step >> 3;
        if (code & 1)
            diff += step >> 2;
        if (code & 2)
            diff += step >> 1;
        if (code & 4)
            diff += step;
        fPredictor += (code & 8) ? -diff : diff;
        if (fPredictor > 32767)
            fPredictor = 32767;
        else if (fPredictor < -32768)
            fPredictor = -32768;
        fIndex += kIndexChange[code & 15];
        fIndex = fIndex < 0 ? 0 : (fIndex > 88 ? 88 : fIndex);
        return static_cast<int16_t>(fPredictor);
    }
};

tChannelState Header(const uint8_t* p)
{
    tChannelState state;
    // Low byte first; the cast to int16_t restores the sign, so bytes 0x00 0x80 give -32768.
    state.fPredictor = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    state.fIndex = p[2] > 88 ? 88 : p[2];
    return state;
}

}  // namespace

uint32_t ImaFramesPerBlock(uint32_t blockAlign, uint32_t channels)
{
    if (channels < 1 || channels > 2 || blockAlign < 4 * channels)
        return 0;
    uint32_t codes = blockAlign - 4 * channels;
    // Stereo codes count only in whole groups of 8 bytes: a 20-byte block has 12 bytes after its
    // headers, uses 8 of them and holds 9 frames.
    if (channels == 2)
        codes -= codes % 8;
    return 1 + codes * 2 / channels;
}

uint32_t DecodeImaBlock(const uint8_t* block, size_t bytes, uint32_t channels, int16_t* out)
{
    if (channels < 1 || channels > 2 || bytes < 4 * channels)
        return 0;
    if (channels == 1) {
        tChannelState state = Header(block);
        out[0] = static_cast<int16_t>(state.fPredictor);
        uint32_t frames = 1;
        for (size_t i = 4; i < bytes; ++i) {
            out[frames++] = state.mDecode(block[i] & 15);
            out[frames++] = state.mDecode(block[i] >> 4);
        }
        return frames;
    }
    tChannelState left = Header(block);
    tChannelState right = Header(block + 4);
    out[0] = static_cast<int16_t>(left.fPredictor);
    out[1] = static_cast<int16_t>(right.fPredictor);
    uint32_t frames = 1;
    for (size_t group = 8; group + 8 <= bytes; group += 8) {
        tChannelState* states[2] = {&left, &right};
        for (uint32_t side = 0; side < 2; ++side) {
            const uint8_t* p = block + group + 4 * side;
            for (uint32_t i = 0; i < 4; ++i) {
                // Each byte yields two samples of one side, spaced two apart in out. In the first
                // group the last right sample goes to index 2 * (1 + 7) + 1 = 17, the end of frame
                // 9.
                out[2 * (frames + 2 * i) + side] = states[side]->mDecode(p[i] & 15);
                out[2 * (frames + 2 * i + 1) + side] = states[side]->mDecode(p[i] >> 4);
            }
        }
        frames += 8;
    }
    return frames;
}

}  // namespace nPlatform
