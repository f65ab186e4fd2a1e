#pragma once
// Test support: IMA ADPCM blocks made from a seed and their decoding as the format
// describes it, written plainly (one code at a time, in stream order), to check the
// mixer's decoder against. Not used by the programs.
#include <cstdint>
#include <vector>

namespace nImaTest {

// A block of align bytes: per channel a header (a predictor and a step index from the
// seed), then codes from a small generator.
inline std::vector<uint8_t> MakeBlock(uint32_t align, uint32_t channels, uint32_t seed)
{
    std::vector<uint8_t> block(align);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    for (uint32_t c = 0; c < channels; ++c) {
        int16_t predictor = static_cast<int16_t>(1000 * (c + 1) - 3000 + seed);
        block[4 * c] = static_cast<uint8_t>(predictor & 0xFF);
        block[4 * c + 1] = static_cast<uint8_t>((static_cast<uint16_t>(predictor) >> 8) & 0xFF);
        block[4 * c + 2] = static_cast<uint8_t>((seed + 20 * c) % 89);
        block[4 * c + 3] = 0;
    }
    for (uint32_t i = 4 * channels; i < align; ++i)
        block[i] = next();
    return block;
}

// The interleaved samples of one whole block.
inline std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& block, uint32_t channels)
{
    static const int steps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int changes[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    int predictor[2] = {};
    int index[2] = {};
    std::vector<std::vector<int16_t>> perChannel(channels);
    for (uint32_t c = 0; c < channels; ++c) {
        predictor[c] = static_cast<int16_t>(block[4 * c] | (block[4 * c + 1] << 8));
        index[c] = block[4 * c + 2] > 88 ? 88 : block[4 * c + 2];
        perChannel[c].push_back(static_cast<int16_t>(predictor[c]));
    }
    auto decode = [&](uint32_t c, int code) {
        int step = steps[index[c]];
        int magnitude = code & 7;
        // The format's definition: (magnitude + 1/2) * step / 4, in shifts.
        int diff = step >> 3;
        for (int bit = 2; bit >= 0; --bit)
            if (magnitude & (1 << bit))
                diff += step >> (2 - bit);
        predictor[c] += (code & 8) ? -diff : diff;
        if (predictor[c] > 32767)
            predictor[c] = 32767;
        if (predictor[c] < -32768)
            predictor[c] = -32768;
        index[c] += changes[magnitude];
        if (index[c] < 0)
            index[c] = 0;
        if (index[c] > 88)
            index[c] = 88;
        perChannel[c].push_back(static_cast<int16_t>(predictor[c]));
    };
    size_t position = 4 * channels;
    if (channels == 1) {
        for (; position < block.size(); ++position) {
            decode(0, block[position] & 15);
            decode(0, block[position] >> 4);
        }
    } else {
        for (; position + 8 <= block.size(); position += 8)
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < 4; ++i) {
                    decode(c, block[position + 4 * c + i] & 15);
                    decode(c, block[position + 4 * c + i] >> 4);
                }
    }
    std::vector<int16_t> out;
    for (size_t frame = 0; frame < perChannel[0].size(); ++frame)
        for (uint32_t c = 0; c < channels; ++c)
            out.push_back(perChannel[c][frame]);
    return out;
}

}  // namespace nImaTest
