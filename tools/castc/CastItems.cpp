/*
 * Encodes images, PCM sounds and sequences into the byte blocks that cast items hold, and decodes
 * sequences again. The image and sound paths check the source before narrowing its values to the
 * smaller fields of the target. SequenceBytes and ParseSequence mirror each other field by field
 * and must be changed together, because parsing encodes its result again and rejects any
 * difference.
 */
#include "tools/castc/CastItems.h"

#include "Vantor/UI/Cast/ByteStream.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "tools/common/ToolSupport.h"
#include "tools/sndgen/WaveFile.h"
#include "tools/vqximg/ImageReadBack.h"
#include "tools/vqximg/ImageRecipe.h"

#include <filesystem>

namespace nCastc {

namespace {

// Keeps the upper five bits of each channel: 0xFF8000 gives 31, 16 and 0, which pack to 0x7E00.
// Bit 15 stays clear, so no converted colour can look like the transparent mark.
uint16_t Rgb555(uint32_t rgb)
{
    return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
}

// Zero means that the rate has no code; SoundFromWave tests for it before building the data.
uint8_t RateCode(uint32_t rate)
{
    switch (rate) {
    case 11025:
        return 0x11;
    case 22050:
        return 0x22;
    case 44100:
        return 0x44;
    default:
        return 0;
    }
}

}  // namespace

std::vector<uint8_t> SpriteFromImage(const std::string& path, const tImageOptions& options)
{
    if (!std::filesystem::is_regular_file(path))
        nTools::Fail(path + ": no such image file");
    int32_t width = 0, height = 0, depth = 0;
    std::vector<uint32_t> palette, pixels;
    // Both branches fill the same five variables, so the code below does not depend on where the
    // image came from.
    if (std::filesystem::path(path).extension() == ".recipe") {
        const nVqxImg::tImage image = nVqxImg::DrawRecipe(nTools::ReadWholeFile(path), path);
        width = image.fWidth, height = image.fHeight, depth = image.fDepth;
        palette = image.fPalette, pixels = image.fPixels;
    } else {
        const nVqxImg::tReadBack image = nVqxImg::ReadThroughEngine(path);
        width = image.fWidth, height = image.fHeight, depth = image.fDepth;
        palette = image.fPalette, pixels = image.fPixels;
    }
    // The sprite stores its size in signed 16 bits; a width of 40000 would turn into -25536.
    if (width > 0x7FFF || height > 0x7FFF)
        nTools::Fail(path + ": too large for a sprite");
    tUISpriteImage sprite;
    sprite.fWidth = static_cast<int16_t>(width);
    sprite.fHeight = static_cast<int16_t>(height);
    sprite.fHotX = options.fOriginX;
    sprite.fHotY = options.fOriginY;
    sprite.fEncoding = options.fTransparent ? 1 : 0;
    // These pixels are palette indices and are copied unchanged, so transparency rests on
    // fEncoding alone.
    if (depth <= 8) {
        sprite.fBitsPerPixel = 8;
        for (uint32_t rgb : palette)
            sprite.fPalette.push_back(Rgb555(rgb));
        sprite.fPixels.assign(pixels.begin(), pixels.end());
    } else {
        sprite.fBitsPerPixel = 16;
        for (uint32_t rgb : pixels) {
            // Bit 15 marks a transparent pixel of encoding 1.
            sprite.fPixels.push_back(options.fTransparent && rgb == 0 ? 0x8000 : Rgb555(rgb));
        }
    }
    return WriteUISprite(sprite);
}

std::vector<uint8_t> SoundFromWave(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path))
        nTools::Fail(path + ": no such sound file");
    const std::string text = nTools::ReadWholeFile(path);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    nSndGen::tWaveInfo info;
    std::string error;
    if (!nSndGen::ReadWaveInfo(bytes, info, error))
        nTools::Fail(path + ": " + error);
    // Tag 1 is PCM in a WAV header. This and the next two tests must precede the casts to uint8_t
    // below, which would cut larger values short.
    if (info.fTag != 1)
        nTools::Fail(path + ": only PCM sounds go into a cast");
    if ((info.fChannels != 1 && info.fChannels != 2) || (info.fBits != 8 && info.fBits != 16))
        nTools::Fail(path + ": a cast sound has 1 or 2 channels of 8 or 16 bits");
    if (RateCode(info.fRate) == 0)
        nTools::Fail(path + ": a cast sound plays at 11025, 22050 or 44100 Hz");
    const auto first = bytes.begin() + static_cast<long>(info.fDataOffset);
    return MakeSoundData(static_cast<uint8_t>(info.fChannels), RateCode(info.fRate), static_cast<uint8_t>(info.fBits),
                         std::vector<uint8_t>(first, first + static_cast<long>(info.fDataSize)));
}

// The frame count takes 16 bits and each entry count 8, so a sequence must stay within 65535
// frames of 255 entries. fName2 goes before fName.
std::vector<uint8_t> SequenceBytes(const tSequence& sequence)
{
    tByteStream stream;
    stream << static_cast<uint16_t>(sequence.fFrames.size()) << sequence.fSlots << sequence.fLoopOffset
           << sequence.fLoopFrame << sequence.fFps << sequence.fUnused;
    for (const auto& frame : sequence.fFrames) {
        stream << static_cast<uint8_t>(frame.size());
        for (const tSequenceEntry& e : frame)
            stream << e.fTrack << e.fType << e.fSprite << e.fA << e.fB;
    }
    stream << sequence.fWord << tString(sequence.fName2) << tString(sequence.fName) << sequence.fEndTarget
           << sequence.fOptions;
    sequence.fScript.mWrite(stream);
    return stream.mGetBytes();
}

// Reads the fields in the order SequenceBytes writes them. Data that ends too early makes the
// stream throw, which gives none instead of an error.
std::optional<tSequence> ParseSequence(const std::vector<uint8_t>& bytes)
{
    tByteStream stream(bytes);
    tSequence sequence;
    try {
        uint16_t frames = 0;
        stream >> frames >> sequence.fSlots >> sequence.fLoopOffset >> sequence.fLoopFrame >> sequence.fFps >>
            sequence.fUnused;
        for (uint16_t f = 0; f < frames; ++f) {
            uint8_t count = 0;
            stream >> count;
            std::vector<tSequenceEntry> frame(count);
            for (tSequenceEntry& e : frame)
                stream >> e.fTrack >> e.fType >> e.fSprite >> e.fA >> e.fB;
            sequence.fFrames.push_back(std::move(frame));
        }
        tString name2, name;
        stream >> sequence.fWord >> name2 >> name >> sequence.fEndTarget >> sequence.fOptions;
        sequence.fScript.mRead(stream);
        // Keeps the low byte of each character; a character above 0xFF changes here and is caught
        // by the comparison below.
        for (int32_t i = 0; i < name2.mLength(); ++i)
            sequence.fName2 += static_cast<char>(name2[i] & 0xFF);
        for (int32_t i = 0; i < name.mLength(); ++i)
            sequence.fName += static_cast<char>(name[i] & 0xFF);
    } catch (const char*) {
        return std::nullopt;
    }
    // Left-over bytes or a different encoding reject the data, so a returned sequence can replace
    // its bytes without loss.
    if (stream.mBytesLeft() != 0 || SequenceBytes(sequence) != bytes)
        return std::nullopt;
    return sequence;
}

}  // namespace nCastc
