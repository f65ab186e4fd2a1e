#pragma once
// Test support: a reference IMA ADPCM decoder written from the codec's published
// description, apart from the generator's encoder (its own tables), so that a fault in
// the encoder's tables or layout cannot cancel out; and the error measure the tests
// hold decoded sound to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nAdpcmTest {

inline const int32_t kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
inline const int32_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Interleaved frames of whole blocks (a cut last block is ignored).
inline std::vector<int16_t> DecodeImaAdpcm(const std::vector<uint8_t>& data, int32_t channels, int32_t blockAlign)
{
    std::vector<int16_t> out;
    const size_t block = static_cast<size_t>(blockAlign);
    const auto count = static_cast<size_t>(channels);
    for (size_t at = 0; at + block <= data.size(); at += block) {
        const uint8_t* p = data.data() + at;
        std::vector<int32_t> predictor(count);
        std::vector<int32_t> index(count);
        std::vector<std::vector<int16_t>> decoded(count);
        for (size_t c = 0; c < count; ++c) {
            predictor[c] = static_cast<int16_t>(p[4 * c] | (p[4 * c + 1] << 8));
            index[c] = std::clamp<int32_t>(p[4 * c + 2], 0, 88);
            decoded[c].push_back(static_cast<int16_t>(predictor[c]));
        }
        for (size_t q = 4 * count; q + 4 * count <= block; q += 4 * count) {
            for (size_t c = 0; c < count; ++c) {
                for (size_t b = 0; b < 4; ++b) {
                    const uint8_t byte = p[q + 4 * c + b];
                    for (uint8_t code : {static_cast<uint8_t>(byte & 15), static_cast<uint8_t>(byte >> 4)}) {
                        const int32_t step = kStepTable[index[c]];
                        int32_t diff = step >> 3;
                        if (code & 4)
                            diff += step;
                        if (code & 2)
                            diff += step >> 1;
                        if (code & 1)
                            diff += step >> 2;
                        predictor[c] = std::clamp(predictor[c] + ((code & 8) ? -diff : diff), -32768, 32767);
                        index[c] = std::clamp(index[c] + kIndexTable[code], 0, 88);
                        decoded[c].push_back(static_cast<int16_t>(predictor[c]));
                    }
                }
            }
        }
        for (size_t i = 0; i < decoded[0].size(); ++i) {
            for (size_t c = 0; c < count; ++c)
                out.push_back(decoded[c][i]);
        }
    }
    return out;
}

// The root-mean-square difference of one channel over the source's frames, relative to
// the source's own root-mean-square level (1 for silence against anything).
inline double RelativeError(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded, int32_t channels,
                            int32_t channel)
{
    double signal = 0;
    double noise = 0;
    for (size_t i = static_cast<size_t>(channel); i < source.size() && i < decoded.size();
         i += static_cast<size_t>(channels)) {
        const double wanted = source[i];
        const double difference = decoded[i] - wanted;
        signal += wanted * wanted;
        noise += difference * difference;
    }
    return signal > 0 ? std::sqrt(noise / signal) : 1.0;
}

}  // namespace nAdpcmTest
