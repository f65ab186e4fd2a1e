/*
 * Turns a list of sound steps into 16-bit samples, wraps samples in a RIFF WAVE file held in
 * memory, and reads such a file's headers back. DrawRecipe returns interleaved frames in the
 * layout WriteWave takes, so both must be given the same rate and channel count. ReadWaveInfo
 * walks the chunks and fills the tWaveInfo that DescribeWave puts into one line of text. Nothing
 * is kept between calls, and no file is opened here: everything goes through byte vectors.
 */
#include "tools/sndgen/WaveFile.h"

#include "platform/LittleEndian.h"
#include "tools/common/ByteWriter.h"
#include "tools/sndgen/ImaAdpcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace nSndGen {
namespace {

// Copies exactly four bytes and no ending zero, so a tag must have four characters; "fmt " needs
// its blank.
void AppendTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<int16_t> DrawRecipe(const std::vector<tStep>& recipe, int32_t rate, int32_t channels, uint32_t seed)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(RecipeFrames(recipe, rate) * channels));
    double phase = 0;
    uint32_t noise = seed;
    for (const tStep& step : recipe) {
        // Whole frames only, rounded down: 15 ms at 22050 gives 330, not 330.75. The product is
        // 64-bit so that a long step does not overflow.
        const int64_t frames = int64_t{step.fMillis} * rate / 1000;
        const double amplitude = 32767.0 * step.fPercent / 100.0;
        for (int64_t i = 0; i < frames; ++i) {
            double value = 0;
            switch (step.fKind) {
            case tStep::tKind::kTone:
            case tStep::tKind::kSweep: {
                // Runs from 0 to 1 with both ends included, so a sweep's last frame is at fTo:
                // five frames give 0, 0.25, 0.5, 0.75 and 1. A step of one frame would divide by
                // zero, hence the 0.
                const double t = frames > 1 ? static_cast<double>(i) / static_cast<double>(frames - 1) : 0.0;
                const double hz =
                    step.fKind == tStep::tKind::kTone ? step.fFrom : step.fFrom + (step.fTo - step.fFrom) * t;
                value = amplitude * std::sin(phase);
                // The phase advances after the sample is taken, and by the current frequency;
                // computing sin from time times frequency instead would make a sweep jump.
                phase += 2 * std::numbers::pi * hz / rate;
                // Keeps the phase small so sin stays precise. One subtraction is enough while hz
                // is below rate, as a frame then adds less than a full turn.
                if (phase > 2 * std::numbers::pi)
                    phase -= 2 * std::numbers::pi;
                break;
            }
            case tStep::tKind::kNoise:
                // Relies on unsigned wrap-around modulo 2^32. The state runs on through later
                // noise steps, so two of them in one recipe do not restart the sequence.
                noise = noise * 1664525u + 1013904223u;
                // The upper 16 bits, 0 to 65535, map to -1 to 1: 0 / 32767.5 - 1 is -1 and 65535 /
                // 32767.5 - 1 is 1.
                value = amplitude * (static_cast<double>(noise >> 16) / 32767.5 - 1.0);
                break;
            case tStep::tKind::kSilence:
                break;
            }
            const auto left = static_cast<int16_t>(std::lround(value));
            samples.push_back(left);
            if (channels == 2)
                samples.push_back(static_cast<int16_t>(left / 2));
        }
    }
    return samples;
}

std::vector<uint8_t> WriteWave(const std::vector<int16_t>& samples, const tWaveFormat& format)
{
    const auto channels = static_cast<uint16_t>(format.fChannels);
    // A frame is one sample per channel, so fChannels must not be zero.
    const auto frames = static_cast<uint32_t>(samples.size() / channels);
    std::vector<uint8_t> data;
    std::vector<uint8_t> fmt;
    uint16_t blockAlign = 0;
    uint32_t bytesPerSecond = 0;
    if (format.fAdpcm) {
        blockAlign = static_cast<uint16_t>(AdpcmBlockAlign(format.fRate, format.fChannels));
        const auto perBlock = static_cast<uint16_t>(SamplesPerBlock(blockAlign, format.fChannels));
        data = EncodeImaAdpcm(samples, format.fChannels, blockAlign);
        // Multiplied in 64 bits before dividing: 22050 frames a second in blocks of 512 bytes and
        // 1017 frames give 11100, rounded down.
        bytesPerSecond = static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(format.fRate)} * blockAlign / perBlock);
        nTools::Append<uint16_t>(fmt, 17);
        nTools::Append<uint16_t>(fmt, channels);
        nTools::Append<uint32_t>(fmt, static_cast<uint32_t>(format.fRate));
        nTools::Append<uint32_t>(fmt, bytesPerSecond);
        nTools::Append<uint16_t>(fmt, blockAlign);
        nTools::Append<uint16_t>(fmt, 4);
        // The byte count of the extension that follows, here just the 16-bit samples per block.
        nTools::Append<uint16_t>(fmt, 2);
        nTools::Append<uint16_t>(fmt, perBlock);
    } else {
        const auto bytes = static_cast<uint16_t>(format.fBits / 8);
        blockAlign = static_cast<uint16_t>(bytes * channels);
        bytesPerSecond = static_cast<uint32_t>(format.fRate) * blockAlign;
        data.reserve(samples.size() * bytes);
        for (int16_t sample : samples) {
            // The shift keeps the high byte, -128 to 127, and the offset makes it unsigned: -32768
            // becomes 0, 0 becomes 128 and 32767 becomes 255.
            if (format.fBits == 8)
                data.push_back(static_cast<uint8_t>((sample >> 8) + 128));
            else
                nTools::Append<int16_t>(data, sample);
        }
        nTools::Append<uint16_t>(fmt, 1);
        nTools::Append<uint16_t>(fmt, channels);
        nTools::Append<uint32_t>(fmt, static_cast<uint32_t>(format.fRate));
        nTools::Append<uint32_t>(fmt, bytesPerSecond);
        nTools::Append<uint16_t>(fmt, blockAlign);
        nTools::Append<uint16_t>(fmt, static_cast<uint16_t>(format.fBits));
    }
    std::vector<uint8_t> body;
    AppendTag(body, "WAVE");
    AppendTag(body, "fmt ");
    nTools::Append<uint32_t>(body, static_cast<uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (format.fAdpcm) {
        AppendTag(body, "fact");
        nTools::Append<uint32_t>(body, 4);
        nTools::Append<uint32_t>(body, frames);
    }
    AppendTag(body, "data");
    nTools::Append<uint32_t>(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    // Chunks start at even offsets. The pad byte is left out of the data chunk's size but counted
    // in the RIFF size: 5 data bytes in a PCM file give a body of 4 + 24 + 8 + 5 + 1 = 42.
    if (data.size() & 1)
        body.push_back(0);
    std::vector<uint8_t> out;
    AppendTag(out, "RIFF");
    nTools::Append<uint32_t>(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool ReadWaveInfo(const std::vector<uint8_t>& bytes, tWaveInfo& info, std::string& error)
{
    info = {};
    const uint8_t* p = bytes.data();
    if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    // Bytes after the RIFF size are ignored, and a RIFF size beyond the buffer is cut to the
    // buffer. The sums are 64-bit so that a chunk size near 2^32 cannot wrap past the checks
    // below.
    const uint64_t end = std::min<uint64_t>(bytes.size(), 8 + uint64_t{nPlatform::GetLittleEndian<uint32_t>(p + 4)});
    uint64_t at = 12;
    bool haveFormat = false;
    bool haveFact = false;
    while (at + 8 <= end) {
        const uint8_t* chunk = p + at;
        const uint32_t size = nPlatform::GetLittleEndian<uint32_t>(chunk + 4);
        at += 8;
        if (at + size > end) {
            error = "a chunk runs past the file's end";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "the fmt chunk is cut";
                return false;
            }
            const uint8_t* f = p + at;
            info.fTag = nPlatform::GetLittleEndian<uint16_t>(f);
            info.fChannels = nPlatform::GetLittleEndian<uint16_t>(f + 2);
            info.fRate = nPlatform::GetLittleEndian<uint32_t>(f + 4);
            info.fBytesPerSecond = nPlatform::GetLittleEndian<uint32_t>(f + 8);
            info.fBlockAlign = nPlatform::GetLittleEndian<uint16_t>(f + 12);
            info.fBits = nPlatform::GetLittleEndian<uint16_t>(f + 14);
            if (info.fTag == 17 && size >= 20)
                info.fSamplesPerBlock = nPlatform::GetLittleEndian<uint16_t>(f + 18);
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
            info.fFrames = nPlatform::GetLittleEndian<uint32_t>(p + at);
            haveFact = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame count needs fBlockAlign, so fmt has to come first. Reading stops at the
            // data chunk, which means a fact chunk counts only when it stands before it.
            if (!haveFormat) {
                error = "the data chunk comes before fmt";
                return false;
            }
            info.fDataOffset = static_cast<uint32_t>(at);
            info.fDataSize = size;
            if (!haveFact && info.fBlockAlign > 0)
                info.fFrames = size / info.fBlockAlign;
            return true;
        }
        // Other chunks are skipped, with the pad byte after an odd size: a 5-byte chunk moves on
        // by 6.
        at += uint64_t{size} + (size & 1u);
    }
    error = haveFormat ? "no data chunk" : "no fmt chunk";
    return false;
}

std::string DescribeWave(const tWaveInfo& info)
{
    std::string text = info.fTag == 17 ? "ima-adpcm" : info.fTag == 1 ? "pcm" : "tag " + std::to_string(info.fTag);
    text += "\tchannels " + std::to_string(info.fChannels) + "\trate " + std::to_string(info.fRate) + "\tbits " +
            std::to_string(info.fBits) + "\tblock " + std::to_string(info.fBlockAlign);
    if (info.fTag == 17)
        text += "\tsamples/block " + std::to_string(info.fSamplesPerBlock);
    text += "\tframes " + std::to_string(info.fFrames) + "\tdata " + std::to_string(info.fDataSize);
    return text;
}

}  // namespace nSndGen
