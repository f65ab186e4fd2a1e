#pragma once
// The sounds sndgen draws and the RIFF WAVE files it writes them in.
//
// Drawing: each recipe step in turn at the sound's rate, full scale 32767 times the
// step's percent; tones and sweeps keep their phase across steps; noise comes from a
// linear congruential generator seeded by the caller, so the same manifest always
// gives the same samples. Frames are interleaved, the right channel of a stereo sound
// at half the left one's amplitude.
//
// Files: "RIFF" size "WAVE", a "fmt " chunk (16 bytes for PCM; 20 with the samples per
// block for IMA ADPCM, followed by a "fact" chunk holding the frame count), then "data".
// PCM 8-bit is unsigned (128 is silence), 16-bit signed; every field little-endian.
#include "tools/sndgen/SoundManifest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nSndGen {

std::vector<int16_t> DrawRecipe(const std::vector<tStep>& recipe, int32_t rate, int32_t channels, uint32_t seed);

struct tWaveFormat {
    int32_t fRate = 22050;
    int32_t fChannels = 1;
    int32_t fBits = 16;
    bool fAdpcm = false;
};

// The file of interleaved 16-bit frames in a format.
std::vector<uint8_t> WriteWave(const std::vector<int16_t>& samples, const tWaveFormat& format);

// What a WAV file's headers say, read back chunk by chunk inside the bytes.
struct tWaveInfo {
    uint16_t fTag = 0;
    uint16_t fChannels = 0;
    uint32_t fRate = 0;
    uint32_t fBytesPerSecond = 0;
    uint16_t fBlockAlign = 0;
    uint16_t fBits = 0;
    uint16_t fSamplesPerBlock = 0;  // ADPCM
    uint32_t fFrames = 0;           // the "fact" chunk, or the data's frame count for PCM
    uint32_t fDataOffset = 0;
    uint32_t fDataSize = 0;
};

// False, with why, for bytes that are not a whole WAV file of this kind.
bool ReadWaveInfo(const std::vector<uint8_t>& bytes, tWaveInfo& info, std::string& error);

// One line: tag, channels, rate, bits, block align, frames and data size.
std::string DescribeWave(const tWaveInfo& info);

}  // namespace nSndGen
