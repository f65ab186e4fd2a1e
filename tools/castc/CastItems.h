#pragma once
// The data of a cast's items made from files: sprites from images (a vqximg recipe drawn
// in memory, or a BMP or PCX read through the engine's image loader), sounds from PCM
// WAV files, and sequences from their frames; and sequence data taken apart again.
//
// An image of up to 8 bits per pixel becomes an 8-bit sprite with its palette in RGB555;
// a 24-bit image a 16-bit RGB555 sprite. With `transparent`, index 0 (8 bits) or black
// (24 bits) is left undrawn (encoding 1). A sound keeps the WAV's samples as they are,
// behind the 78-byte header that names its channels, rate and bits; only 1 or 2
// channels of 8 or 16 bits at 11025, 22050 or 44100 Hz can be said in that header.
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Script/ScriptCode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nCastc {

struct tImageOptions {
    bool fTransparent = false;
    int16_t fOriginX = 0;
    int16_t fOriginY = 0;
};

// Throws tToolError (naming the file) when the file is missing or cannot be read.
std::vector<uint8_t> SpriteFromImage(const std::string& path, const tImageOptions& options);
std::vector<uint8_t> SoundFromWave(const std::string& path);

struct tSequence {
    uint16_t fSlots = 1;
    uint16_t fLoopOffset = 0;
    uint16_t fLoopFrame = 0;
    uint16_t fFps = 10;
    uint16_t fUnused = 0;
    std::vector<std::vector<tSequenceEntry>> fFrames;
    uint32_t fWord = 0;
    std::string fName2;
    std::string fName;
    uint32_t fEndTarget = 0;
    uint32_t fOptions = 0;
    tScriptCode fScript;
};

std::vector<uint8_t> SequenceBytes(const tSequence& sequence);
// The sequence the bytes hold when they are exactly one; none otherwise.
std::optional<tSequence> ParseSequence(const std::vector<uint8_t>& bytes);

}  // namespace nCastc
