#pragma once
// IMA ADPCM as WAV files carry it (format tag 17): blocks of blockAlign bytes, each
// starting with one 4-byte header per channel (the first sample as signed 16-bit and
// the step index, then a zero byte), then 4-bit codes, low nibble first, in groups of
// 4 bytes (8 codes) per channel, channel after channel. A block holds
// SamplesPerBlock(blockAlign, channels) frames; the last block is padded with silence.
#include <cstdint>
#include <vector>

namespace nSndGen {

// Frames in one block.
int32_t SamplesPerBlock(int32_t blockAlign, int32_t channels);

// The block size the generator uses for a rate and channel count: 256 bytes per channel
// up to 11025 Hz, 512 up to 22050, 1024 above.
int32_t AdpcmBlockAlign(int32_t rate, int32_t channels);

// Codes interleaved 16-bit frames (frames × channels samples) into whole blocks.
std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int32_t channels, int32_t blockAlign);

}  // namespace nSndGen
