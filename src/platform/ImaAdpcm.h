#pragma once
// IMA ADPCM as WAV files store it (format tag 17): blocks of blockAlign bytes, each
// beginning with one 4-byte header per channel (16-bit first sample, step index,
// reserved byte) followed by 4-bit codes, low nibble first. Mono blocks hold the codes in
// sequence; stereo blocks interleave 4 bytes (8 codes) of the left channel with 4 bytes
// of the right. A block of n bytes holds 1 + (n - 4 c) * 2 / c frames for c channels.
//
// A block cut short decodes as far as its whole codes go (stereo: whole 8-byte groups);
// a block shorter than its headers decodes nothing. Step indexes beyond 88 are clamped.
#include <cstddef>
#include <cstdint>

namespace nPlatform {

// Frames in a whole block of that size, 0 when the size cannot hold the headers.
uint32_t ImaFramesPerBlock(uint32_t blockAlign, uint32_t channels);

// Decodes one block (channels 1 or 2) into interleaved 16-bit frames; out must hold
// ImaFramesPerBlock(bytes, channels) frames. Answers the frames written.
uint32_t DecodeImaBlock(const uint8_t* block, size_t bytes, uint32_t channels, int16_t* out);

}  // namespace nPlatform
