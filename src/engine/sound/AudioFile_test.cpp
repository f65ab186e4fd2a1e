// Audio files read from WAV, raw and header-form files written by the tests (the tones
// by sndgen): formats, data positions, segments and the texts of damaged files.
#include "engine/sound/AudioFile.h"

#include "Vantor/Base/File/ByteOrder.h"
#include "engine/sound/AudioSelections.h"
#include "engine/sound/testing/AudioFileTestSupport.h"
#include "engine/sound/testing/SndgenTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEngineSoundTest::Chunk;
using nEngineSoundTest::FmtData;
using nEngineSoundTest::Le32;
using nEngineSoundTest::Riff;

// Extends the shared audio-file fixture with two helpers, one that yields the raw samples of a
// generated tone and one that reads a whole file back through its selections, so a test can
// compare the bytes it wrote with the bytes the engine loads.
class AudioFileReadingTest : public nEngineSoundTest::AudioFileTest {
protected:
    // A sndgen tone's samples.
    std::string Tone(const std::string& recipe, const std::string& options)
    {
        // Each call writes the same tone.wav, and the samples are cut out as a separate string, so
        // a later tone does not disturb one already returned.
        const nEngineSoundTest::tWave wave = nEngineSoundTest::MakeWave(Path("tone.wav"), recipe, options);
        return Bytes("tone.wav").substr(wave.fOffset, wave.fBytes);
    }
    // Every segment's bytes as the first link's selections load them.
    std::string LoadedBytes(tBasicAudioFile& file)
    {
        // Joins the segments in order. When no selection set exists, or a lock gives null, the
        // string comes back short and the caller's comparison fails.
        std::string all;
        tSelectionSet* set = file.mGetSelectionSet(0, 0);
        if (set == nullptr)
            return all;
        for (int32_t s = 0; s < file.mGetNumberOfSegments(); ++s) {
            tBasicFileMultiSoundSelection* selection = set->mGetSelection(s);
            const uint8_t* bytes = selection->mLock();
            // EXPECT and a break stand here because ASSERT needs a function returning void. A
            // failed lock leaves the loop before the unlock.
            EXPECT_NE(bytes, nullptr) << s;
            if (bytes == nullptr)
                break;
            all.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(selection->mGetSoundLengthInBytes()));
            selection->mUnlock();
        }
        return all;
    }
};

TEST_F(AudioFileReadingTest, FilesOfEveryFormGiveTheirFormatDataAndSegments)
{
    const std::string mono = Tone("tone:440:100:50", "rate=22050 channels=1 bits=16");
    // 4410 bytes are 2205 mono frames of 2 bytes, a tenth of a second at 22050 frames per second.
    ASSERT_EQ(mono.size(), 4410u);
    const std::string stereo = Tone("tone:440:500:50", "rate=10000 channels=2 bits=16");
    // 20000 bytes are 5000 stereo frames of 4 bytes. That exceeds two segments of 8192 bytes,
    // which the streaming case relies on.
    ASSERT_EQ(stereo.size(), 20000u);
    // At 8 bits mono one byte is one frame, so the odd length 22051 is kept whole. Stepping by 7
    // repeats only after 256 bytes, which makes shifted or missing data show up.
    std::string raw8(22051, '\0');
    for (size_t i = 0; i < raw8.size(); ++i)
        raw8[i] = static_cast<char>(i * 7);
    // The explicit length 4 is needed because the second byte is zero and would end a plain C
    // string. With the two 32-bit values, 12 bytes come before the samples, hence the expected
    // data offset of 12.
    const std::string header = std::string("\x0c\x00\x10\x02", 4) + Le32(22050) + Le32(8) + "ABCDEFGH";

    // One file with the values expected from it. The two stereo cases hold the same bytes and
    // differ only in fSoundType: 1 gives a single segment of 20000 bytes, 2 gives three segments.
    struct tCase {
        const char* fName;
        std::string fBytes;
        int32_t fCode;
        int32_t fSoundType;
        int32_t fChannels, fRate, fBits;
        // Counted from the start of the file. In the first case that is 12 for the RIFF header, 24
        // for fmt, 12 for LIST (8 of header, 3 of data, 1 of padding) and 8 for the data chunk's
        // own header, 56 in all.
        uint32_t fDataOffset;
        // Lengths cover only whole frames that are present. A data chunk claiming 5410 bytes but
        // holding 4410 is expected to give 4410, and 10 raw bytes with 4-byte frames give 8,
        // dropping the last 2.
        int32_t fDataLength, fFrames, fSegments, fLastSegment;
        std::string fData;
    };
    const std::string fmt = Chunk("fmt ", FmtData(1, 22050, 16));
    const std::vector<tCase> cases = {
        {"chunk between fmt and data", Riff(fmt + Chunk("LIST", "abc") + Chunk("data", mono)), 0, 1, 1, 22050, 16,
         12 + 24 + 12 + 8, 4410, 2205, 1, 4410, mono},
        {"data size past the end", Riff(fmt + "data" + Le32(4410 + 1000) + mono), 0, 1, 1, 22050, 16, 12 + 24 + 8, 4410,
         2205, 1, 4410, mono},
        {"pcm22k8m", raw8, 7, 1, 1, 22050, 8, 0, 22051, 22051, 1, 22051, raw8},
        {"pcm44k16s", "0123456789", 9, 1, 2, 44100, 16, 0, 8, 2, 1, 8, "01234567"},
        {"streaming stereo", Riff(Chunk("fmt ", FmtData(2, 10000, 16)) + Chunk("data", stereo)), 0, 2, 2, 10000, 16, 44,
         20000, 5000, 3, 3616, stereo},
        {"static stereo", Riff(Chunk("fmt ", FmtData(2, 10000, 16)) + Chunk("data", stereo)), 0, 1, 2, 10000, 16, 44,
         20000, 5000, 1, 20000, stereo},
        {"header form", header, 13, 1, 2, 22050, 16, 12, 8, 2, 1, 8, "ABCDEFGH"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        fFolder.Write("f.snd", c.fBytes);
        // The check for trouble at the end of the loop must see only what this case printed.
        Clear();
        const uint32_t handle = CreateStandardAudioFile(c.fCode, Path("f.snd").c_str(), c.fSoundType, 1);
        // A failure here ends the whole test, later cases included, because the lines below need a
        // valid handle.
        ASSERT_NE(handle, 0u) << Text();
        tBasicAudioFile* file = fAudio.mGetAudioFile(handle);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->mGetHandle(), handle);
        EXPECT_EQ(file->mGetNumChannels(), c.fChannels);
        EXPECT_EQ(file->mGetSamplesPerSec(), c.fRate);
        EXPECT_EQ(file->mGetBitsPerSample(), c.fBits);
        EXPECT_EQ(file->mGetSoundType(), c.fSoundType);
        EXPECT_EQ(file->mGetDataOffset(), c.fDataOffset);
        // With one link of depth 1, the length of the sound equals the length of the file's data.
        EXPECT_EQ(fAudio.mGetDataLength(handle), c.fDataLength);
        EXPECT_EQ(fAudio.mGetSoundLength(handle), c.fDataLength);
        EXPECT_EQ(fAudio.mGetNumberOfFrames(handle), c.fFrames);
        EXPECT_EQ(fAudio.mGetNumberOfSegments(handle), c.fSegments);
        EXPECT_EQ(fAudio.mGetNumberOfLinks(handle), 1);
        EXPECT_EQ(fAudio.mGetLinkDepth(handle), 1);
        // For a streamed file this is the remainder: 20000 - 2 * 8192 = 3616. For a single segment
        // it is the whole data.
        EXPECT_EQ(file->mGetSegmentLength(c.fSegments - 1), c.fLastSegment);
        if (c.fSegments > 1) {
            EXPECT_EQ(file->mGetSegmentSize(), 8192);
        }
        EXPECT_EQ(file->mIsSegmented(), c.fSegments > 1);
        // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of a failure message.
        EXPECT_TRUE(LoadedBytes(*file) == c.fData);
        EXPECT_FALSE(Printed("trouble")) << Text();
        // Every case reuses f.snd, so its file is removed before the next one is written. The
        // handle must then find nothing.
        fAudio.mRemoveAudioFile(handle);
        EXPECT_EQ(fAudio.mGetAudioFile(handle), nullptr);
    }
}

TEST_F(AudioFileReadingTest, AnUnknownCodeIsRefusedAndTheBytesSwap)
{
    fFolder.Write("f.raw", "0123");
    // A refused code gives handle 0, prints both the specific and the general text, and leaves no
    // file registered.
    EXPECT_EQ(CreateStandardAudioFile(15, Path("f.raw").c_str(), 1, 1), 0u);
    EXPECT_TRUE(Printed("Unrecognized format!"));
    EXPECT_TRUE(Printed("trouble reading format!"));
    EXPECT_EQ(fAudio.mGetAudioFileCount(), 0);
    // Code 13 has no creator, although CreateStandardAudioFile opens a header-form file under it
    // in the test above.
    EXPECT_EQ(StandardAudioFileCreator(13), nullptr);
    EXPECT_NE(StandardAudioFileCreator(12), nullptr);
    EXPECT_STREQ(StandardAudioFileFormatName(0), "wave");
    EXPECT_STREQ(StandardAudioFileFormatName(12), "pcm44k16m");
    Clear();
    EXPECT_EQ(CreateStandardAudioFile(0, Path("missing.wav").c_str(), 1, 1), 0u);
    EXPECT_TRUE(Printed("Trouble opening a file " + Path("missing.wav")));

    // Four different byte values, so that swapping only the halves or only neighbouring bytes
    // would give another result.
    uint32_t word = 0x11223344u;
    SwapBytes32(word);
    EXPECT_EQ(word, 0x44332211u);
    uint16_t half = 0x1122u;
    SwapBytes16(half);
    EXPECT_EQ(half, 0x2211u);
}

TEST_F(AudioFileReadingTest, DamagedWavesGiveTheirTextAndAreNeverRegistered)
{
    const std::string fmt = Chunk("fmt ", FmtData(1, 22050, 16));
    // A valid chunk, so that each case built with it fails only for the damage it names.
    const std::string data = Chunk("data", "abcd");
    struct tCase {
        const char* fName;
        std::string fBytes;
        const char* fText;
    };
    // The cases follow the reading order: RIFF header, form, fmt chunk, data chunk, then the
    // format values. A size of 0xFFFFFFFF is -1 as a signed number and must end the search with a
    // text. The rates 99 and 200001 lie one step outside the accepted range.
    const std::vector<tCase> cases = {
        {"four bytes", "RIFF", "could not read riff data -- not a valid wav file"},
        {"RIFX", "RIFX" + Le32(4) + "WAVE", "could not read ID --  not a valid wav file"},
        {"no form", "RIFF" + Le32(4), "could not read wave data -- not a valid wav file"},
        {"WAVX", "RIFF" + Le32(4) + "WAVX", "could not read WAVE -- not a valid wav file"},
        {"no chunk", Riff(""), "could not read fmt data -- not a valid wav file"},
        {"short fmt", Riff(Chunk("fmt ", "12345678") + data), "could not read fmt -- not a valid wav file"},
        {"fmt cut off", Riff("fmt " + Le32(16) + "1234"), "could not read fmt -- not a valid wav file"},
        {"no data after fmt", Riff(fmt), "could not read data data -- not a valid wav file"},
        {"no data", Riff(fmt + Chunk("LIST", "ab")), "could not read data data 2 -- not a valid wav file"},
        {"size -1 before fmt", Riff("LIST" + Le32(0xFFFFFFFFu) + "xx" + fmt + data),
         "could not read fmt data 2 -- not a valid wav file"},
        {"size -1 before data", Riff(fmt + "LIST" + Le32(0xFFFFFFFFu) + "xx" + data),
         "could not read data data 2 -- not a valid wav file"},
        {"fmt size -1", Riff("fmt " + Le32(0xFFFFFFFFu) + FmtData(1, 22050, 16) + data),
         "could not read fmt -- not a valid wav file"},
        {"0 channels", Riff(Chunk("fmt ", FmtData(0, 22050, 16)) + data), "trouble reading format!"},
        {"3 channels", Riff(Chunk("fmt ", FmtData(3, 22050, 16)) + data), "trouble reading format!"},
        {"24 bits", Riff(Chunk("fmt ", FmtData(1, 22050, 24)) + data), "trouble reading format!"},
        {"rate 99", Riff(Chunk("fmt ", FmtData(1, 99, 16)) + data), "trouble reading format!"},
        {"rate 200001", Riff(Chunk("fmt ", FmtData(1, 200001, 16)) + data), "trouble reading format!"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        fFolder.Write("bad.wav", c.fBytes);
        Clear();
        EXPECT_EQ(CreateStandardAudioFile(0, Path("bad.wav").c_str(), 1, 1), 0u);
        // Counting instead of searching also catches a text printed twice. In the last five cases
        // fText is the general text itself, so this line and the next check the same thing.
        EXPECT_EQ(Count(c.fText), 1) << Text();
        EXPECT_EQ(Count("trouble reading format!"), 1) << Text();
        EXPECT_EQ(fAudio.mGetAudioFileCount(), 0);
    }
    // The bounds themselves are playable.
    fFolder.Write("edge.wav", Riff(Chunk("fmt ", FmtData(2, 200000, 8)) + data));
    // Rate 200000 with two channels, and below it rate 100 with one, are the accepted ends of the
    // range. Both use 8 bits, so that sample size is covered too.
    EXPECT_NE(CreateStandardAudioFile(0, Path("edge.wav").c_str(), 1, 1), 0u);
    fFolder.Write("edge.wav", Riff(Chunk("fmt ", FmtData(1, 100, 8)) + data));
    EXPECT_NE(CreateStandardAudioFile(0, Path("edge.wav").c_str(), 1, 1), 0u);
}

TEST_F(AudioFileReadingTest, EmptyDataAndTinySegmentsOpenAsTheyCan)
{
    // No sample data: open and registered, but without segments.
    fFolder.Write("empty.wav", Riff(Chunk("fmt ", FmtData(1, 22050, 16)) + Chunk("data", "")));
    const uint32_t empty = CreateStandardAudioFile(0, Path("empty.wav").c_str(), 1, 1);
    // The handle is valid even though a trouble text is printed, so a caller cannot take that text
    // alone as a failed open.
    EXPECT_NE(empty, 0u);
    EXPECT_TRUE(Printed("Trouble with a file " + Path("empty.wav")));
    EXPECT_EQ(fAudio.mGetNumberOfSegments(empty), 0);
    EXPECT_EQ(fAudio.mGetAudioFile(empty)->mGetSegmentHandle(0), tBasicAudioFile::kNoSegment);

    // A segment smaller than a frame fails the open.
    fFolder.Write("s.raw", "0123456789");
    // Opened directly, without the registering call, so the object itself is asked whether it is
    // open. Code 9 is the 16-bit stereo form of the pcm44k16s case, whose frames take 4 bytes.
    tStandardAudioFile file;
    Clear();
    file.mOpen(Path("s.raw").c_str(), 3, 1, 9, 2, nullptr);
    EXPECT_FALSE(file.mIsOpen());
    EXPECT_TRUE(Printed("Trouble with a file " + Path("s.raw")));
}

}  // namespace
