/*
 * Builds WAVE files from the inside out: FmtData goes into a Chunk, the chunks are joined, and
 * Riff wraps them. The fixture adds block storage to the engine sound fixture and takes it down
 * again before the base.
 */
#pragma once
// Test support: the debug and memory parts with an audio-file registry started in a
// sandbox, a sound memory block manager, a folder for the test's files, and builders
// of RIFF WAVE bytes.
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nEngineSoundTest {

inline std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFFu);
    return bytes;
}

inline std::string Le16(uint16_t value)
{
    return Le32(value).substr(0, 2);
}

// Expects a four-character id. The size field leaves out the padding byte: 3 bytes of data give a
// size of 3 but a chunk of 4 + 4 + 3 + 1 = 12 bytes.
inline std::string Chunk(const std::string& id, const std::string& data)
{
    std::string chunk = id + Le32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

inline std::string FmtData(uint16_t channels, uint32_t rate, uint16_t bits)
{
    // Bits round up to whole bytes, so 12-bit stereo has an align of 4.
    const uint16_t align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

inline std::string Riff(const std::string& chunks)
{
    // The extra 4 counts the WAVE tag.
    return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

class AudioFileTest : public EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        fBlocks = std::make_unique<tSoundMemoryBlockManager>(64, 8192);
    }
    void TearDown() override
    {
        // The registry stops while the block manager still exists.
        fAudio.mStop();
        fBlocks.reset();
        EngineSoundTest::TearDown();
    }
    std::string Path(const std::string& name) const { return fFolder / name; }
    std::string Bytes(const std::string& name) const
    {
        const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(fFolder / name);
        return std::string(bytes.begin(), bytes.end());
    }

    tAudioFileInfoPart fAudio;
    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tSoundMemoryBlockManager> fBlocks;
};

}  // namespace nEngineSoundTest
