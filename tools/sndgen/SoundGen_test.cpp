/*
 * Reads the sample data's tables and archives through the game's own classes and compares them
 * with the manifest, then runs the built program to check its output bytes, its errors and its
 * dumps. The first group shares a fixture that parses the manifest and points file access at the
 * sample data; expected samples are drawn anew by SourceSamples. The last group feeds the two
 * table parsers a sample table damaged at each place in turn. The sample data must be regenerated
 * after a change to the manifest or the drawing, or the comparisons fail.
 */
#include "tools/sndgen/SoundGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "Vantor/Base/Part/GenericException.h"
#include "platform/LittleEndian.h"
#include "platform/testing/FolderTestSupport.h"
#include "sound/MusicList.h"
#include "sound/MusicPlayer.h"
#include "sound/SndMgr.h"
#include "sound/SoundTable.h"
#include "sound/TabTable.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/sndgen/AdpcmTestSupport.h"
#include "tools/sndgen/WaveFile.h"

namespace {

const std::string kManifestPath = std::string(QV_DATA_SRC_DIR) + "/sound/sounds.manifest";
const std::string kSoundFolder = std::string(QV_SAMPLE_DATA_DIR) + "/assets/sound";
const char* const kOutputs[] = {"sounds.txt", "VQXMusic.txt", "VQXSounds.zip", "VQXVoice.zip", "VQXMusic.zip"};

nSndGen::tManifest SampleManifest()
{
    return nSndGen::ParseManifest(nTools::ReadWholeFile(kManifestPath), kManifestPath);
}

// The bytes of an archive's entry (any case), empty when it is missing.
std::vector<uint8_t> EntryBytes(const std::string& archive, const std::string& name)
{
    // The zip is declared before the file that uses its address, so it is destroyed after it. A
    // failure in opening, finding or reading gives the same empty result, and so would an entry of
    // no bytes.
    tZipArchive zip;
    if (!zip.mOpen(archive.c_str()))
        return {};
    tBasicFileZipNamespace::tBasicFileZip file(&zip);
    const tZipEntry* entry = zip.mFind(name.c_str());
    if (!entry || !file.mOpenRead(name.c_str()))
        return {};
    std::vector<uint8_t> bytes(entry->fUncompressedSize);
    if (file.mRead(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        return {};
    return bytes;
}

std::vector<int16_t> Samples16(const uint8_t* data, size_t bytes)
{
    std::vector<int16_t> samples;
    // Testing i + 1 against the size leaves out an odd last byte and needs no subtraction, which
    // would wrap for 0 bytes. Bytes 34 12 (hex) give 0x1234.
    for (size_t i = 0; i + 1 < bytes; i += 2)
        samples.push_back(nPlatform::GetLittleEndian<int16_t>(data + i));
    return samples;
}

class SampleSoundsTest : public ::testing::Test {
protected:
    // Lets the tests open files by the relative names the game uses, such as
    // assets/sound/sounds.txt.
    void SetUp() override { SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR); }

    nSndGen::tManifest fManifest = SampleManifest();
};

// The sound table of the sample data, read as the game reads it, holds every row of
// the manifest.
TEST_F(SampleSoundsTest, SoundTableReadsBackTheManifestsRows)
{
    ParseVQXSoundTable table;
    ASSERT_TRUE(table.Load("assets/sound/sounds.txt"));
    ASSERT_EQ(table.GetClassCount(), static_cast<int32_t>(fManifest.fClasses.size()));
    for (size_t i = 0; i < fManifest.fClasses.size(); ++i) {
        bool mayReplace = fManifest.fClasses[i].fNever;  // the opposite of the answer
        EXPECT_EQ(table.GetClassLimit(static_cast<int32_t>(i + 1), mayReplace), fManifest.fClasses[i].fLimit);
        EXPECT_EQ(mayReplace, !fManifest.fClasses[i].fNever) << fManifest.fClasses[i].fName;
        EXPECT_EQ(table.GetClassColumn5(static_cast<int32_t>(i + 1)), fManifest.fClasses[i].fExtra);
    }
    // Keeps the loop below from passing on a manifest that has lost its sounds.
    ASSERT_GE(fManifest.fSounds.size(), 8u);
    for (const nSndGen::tSound& sound : fManifest.fSounds) {
        SCOPED_TRACE(sound.fFile);
        ASSERT_NE(table.GetWaveName(sound.fId), nullptr);
        EXPECT_STREQ(table.GetWaveName(sound.fId), sound.fFile.c_str());
        EXPECT_STREQ(table.GetKind(sound.fId), "wave");
        EXPECT_EQ(table.IsLooping(sound.fId), sound.fLoop);
        EXPECT_EQ(table.GetPriority(sound.fId), sound.fPriority);
        EXPECT_EQ(table.GetColumn12(sound.fId), sound.fNumber);
        int32_t low = 0;
        int32_t high = 0;
        EXPECT_EQ(table.GetRateRange(sound.fId, low, high), sound.fPitchHigh > 0);
        if (sound.fPitchHigh > 0) {
            EXPECT_EQ(low, sound.fPitchLow);
            EXPECT_EQ(high, sound.fPitchHigh);
        }
        int32_t first = 0;
        int32_t volume = 0;
        EXPECT_EQ(table.GetVolume(sound.fId, first, volume), sound.fVolume >= 0);
        if (sound.fVolume >= 0) {
            EXPECT_EQ(volume, sound.fVolume);
        }
        int32_t expected = 0;
        for (size_t i = 0; i < fManifest.fClasses.size(); ++i) {
            if (SameText(fManifest.fClasses[i].fName, sound.fClass))
                expected = static_cast<int32_t>(i + 1);
        }
        EXPECT_EQ(table.GetClassIndex(sound.fId), expected);
    }
    // One id below the range and one that no row uses must both answer null.
    EXPECT_EQ(table.GetWaveName(-1), nullptr);
    EXPECT_EQ(table.GetWaveName(0), nullptr);
}

// Each sound is in its archive in the format its row asks; PCM data is the drawn
// source (8-bit unsigned as its top byte), and IMA ADPCM decodes, with the reference
// decoder, to the source within the codec's error.
TEST_F(SampleSoundsTest, EachSoundIsInItsArchiveInItsFormat)
{
    // The flags record which formats came up, so that a manifest without one of them fails at the
    // end instead of leaving its branch untested.
    bool sawAdpcm = false;
    bool sawStereoAdpcm = false;
    bool saw8 = false;
    for (const nSndGen::tSound& sound : fManifest.fSounds) {
        SCOPED_TRACE(sound.fFile);
        const std::string archive = kSoundFolder + (sound.fVoice ? "/VQXVoice.zip" : "/VQXSounds.zip");
        const std::string other = kSoundFolder + (sound.fVoice ? "/VQXSounds.zip" : "/VQXVoice.zip");
        // A sound must not also be in the other archive; an empty result from EntryBytes stands
        // for a missing entry.
        EXPECT_TRUE(EntryBytes(other, sound.fFile).empty());
        const std::vector<uint8_t> file = EntryBytes(archive, sound.fFile);
        nSndGen::tWaveInfo info;
        std::string error;
        ASSERT_TRUE(nSndGen::ReadWaveInfo(file, info, error)) << error;
        // Tag 17 is IMA ADPCM and 1 is PCM in the WAV format; ADPCM stores 4 bits a sample
        // whatever fBits says.
        EXPECT_EQ(info.fTag, sound.fAdpcm ? 17 : 1);
        EXPECT_EQ(info.fChannels, sound.fChannels);
        EXPECT_EQ(info.fRate, static_cast<uint32_t>(sound.fRate));
        EXPECT_EQ(info.fBits, sound.fAdpcm ? 4 : sound.fBits);
        const std::vector<int16_t> source = nSndGen::SourceSamples(sound);
        // fFrames counts per channel while the source is interleaved, so 100 stereo frames match
        // 200 samples. The product is taken in 64 bits so that it does not wrap.
        EXPECT_EQ(uint64_t{info.fFrames} * static_cast<uint64_t>(sound.fChannels), source.size());
        const uint8_t* data = file.data() + info.fDataOffset;
        if (sound.fAdpcm) {
            sawAdpcm = true;
            sawStereoAdpcm = sawStereoAdpcm || sound.fChannels == 2;
            const std::vector<int16_t> decoded = nAdpcmTest::DecodeImaAdpcm(
                std::vector<uint8_t>(data, data + info.fDataSize), sound.fChannels, info.fBlockAlign);
            // ADPCM is stored in whole blocks, so decoding may give more samples than were drawn;
            // fewer would mean lost sound.
            ASSERT_GE(decoded.size(), source.size());
            // Tones and sweeps predict well; white noise, which no predictor follows,
            // shows the codec's plain 4-bit error.
            bool noise = false;
            for (const nSndGen::tStep& step : sound.fRecipe)
                noise = noise || step.fKind == nSndGen::tStep::tKind::kNoise;
            for (int32_t channel = 0; channel < sound.fChannels; ++channel)
                EXPECT_LT(nAdpcmTest::RelativeError(source, decoded, sound.fChannels, channel), noise ? 0.2 : 0.08);
        } else if (sound.fBits == 16) {
            EXPECT_EQ(Samples16(data, info.fDataSize), source);
        } else {
            saw8 = true;
            // One byte a sample; the sizes must agree before the loop indexes both. The high byte
            // moves from signed to unsigned: -32768 gives 0, 0 gives 128 and 32767 gives 255.
            ASSERT_EQ(info.fDataSize, source.size());
            for (size_t i = 0; i < source.size(); ++i)
                ASSERT_EQ(data[i], static_cast<uint8_t>((source[i] >> 8) + 128)) << i;
        }
    }
    EXPECT_TRUE(sawAdpcm && sawStereoAdpcm && saw8);
}

// A manager whose music channel plays while told so.
class tPlayingMgr : public tSndMgr_None {
public:
    bool mIsMusicPlaying() override { return true; }
};

// The music list and archive, opened by the names the game spells, give the manifest's
// categories; the stream finds each track's data through its WAV headers and plays the
// drawn samples, following the LOOP link into the next track.
TEST_F(SampleSoundsTest, MusicListAndStreamReadBackTheManifestsMusic)
{
    // This player is used only for its list; playback is tested on a second one below, whose
    // manager does not claim to be playing.
    tPlayingMgr manager;
    tMusicPlayer player;
    ASSERT_TRUE(player.Init(&manager, "Assets\\SOUND\\VQXMusic.zip", "assets\\sound\\VQXMusic.txt"));
    const auto& categories = player.mGetList().mCategories();
    ASSERT_EQ(categories.size(), fManifest.fCategories.size());
    auto read = categories.begin();
    for (const nSndGen::tCategory& category : fManifest.fCategories) {
        EXPECT_EQ(read->fName, category.fName);
        EXPECT_EQ(read->fId, category.fNumber);
        ASSERT_EQ(read->fTracks.size(), category.fTracks.size());
        for (size_t i = 0; i < category.fTracks.size(); ++i) {
            EXPECT_EQ(read->fTracks[i], category.fTracks[i].fName);
            const tMusicLink* loop = tMusicCategory::Find(read->fLoopLinks, category.fTracks[i].fName);
            EXPECT_EQ(loop ? loop->fTarget : "", category.fTracks[i].fLoop);
            const tMusicLink* end = tMusicCategory::Find(read->fEndLinks, category.fTracks[i].fName);
            EXPECT_EQ(end ? end->fTarget : "", category.fTracks[i].fEnd);
        }
        ++read;
    }

    // The first category's first track and the one its LOOP link names, back to back.
    const nSndGen::tCategory& first = fManifest.fCategories[0];
    const nSndGen::tTrack& opening = first.fTracks[0];
    // Without a LOOP link on the first track there would be no second track to run into.
    ASSERT_FALSE(opening.fLoop.empty());
    const nSndGen::tTrack* next = nullptr;
    for (const nSndGen::tTrack& track : first.fTracks) {
        if (track.fName == opening.fLoop)
            next = &track;
    }
    ASSERT_NE(next, nullptr);
    std::vector<int16_t> expected = nSndGen::SourceSamples(opening);
    const std::vector<int16_t> following = nSndGen::SourceSamples(*next);
    // Taken before the second track is appended, as it must be the size of the first alone; each
    // sample is two bytes.
    const size_t openingBytes = expected.size() * 2;
    expected.insert(expected.end(), following.begin(), following.end());

    bool opened = false;
    // Not yet playing: the manager says so only once the first track is open.
    tSndMgr_None idle;
    tMusicPlayer fresh;
    ASSERT_TRUE(fresh.Init(&idle, "Assets\\SOUND\\VQXMusic.zip", "assets\\sound\\VQXMusic.txt"));
    fresh.PlayCategory(static_cast<uint16_t>(first.fNumber), opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(fresh.mGetStream(0).fDataSize, openingBytes);
    std::vector<uint8_t> bytes(expected.size() * 2);
    uint32_t got = 0;
    // One read of both tracks' length has to cross from the first to the second; a gap, a header
    // taken for samples or a wrong link would show in the comparison.
    ASSERT_TRUE(fresh.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), got));
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(Samples16(bytes.data(), bytes.size()), expected);
    // The read ended on the second track's last byte, where its own LOOP link was
    // followed and the track after it opened.
    EXPECT_EQ(fresh.mGetLastTrack(), next->fLoop.empty() ? next->fName : next->fLoop);
}

// Two runs of the program on one manifest give the same bytes, and those of the
// sample data.
TEST(SndGenProgramTest, TwoRunsGiveIdenticalBytes)
{
    nPlatform::tTestFolder temp;
    // Each run has its own data and stage folder, a with as and b with bs, so neither can pick up
    // files of the other.
    for (const char* run : {"a", "b"}) {
        const nToolTest::tProgramRun result =
            nToolTest::RunProgram(QV_SNDGEN, {kManifestPath, temp / run, "--stage", temp / (std::string(run) + "s")});
        ASSERT_EQ(result.fExitCode, 0) << result.fOutput;
    }
    for (const char* output : kOutputs) {
        const std::vector<uint8_t> a = nPlatform::ReadFileAsBytes(temp / "a/assets/sound/" + output);
        // Checked first, since two missing files could otherwise compare equal as empty.
        EXPECT_FALSE(a.empty()) << output;
        EXPECT_EQ(a, nPlatform::ReadFileAsBytes(temp / "b/assets/sound/" + output)) << output;
        EXPECT_EQ(a, nPlatform::ReadFileAsBytes(kSoundFolder + "/" + output)) << output;
    }
}

// A malformed line fails the program with the file and line and writes nothing: no
// stage, no new output, and an older output stays as it was.
TEST(SndGenProgramTest, AMalformedLineIsRejectedWithFileAndLineAndWritesNothing)
{
    nPlatform::tTestFolder temp;
    const std::string manifest = nTools::ReadWholeFile(kManifestPath);
    const size_t lines = nTools::SplitLines(manifest).size();
    temp.Write("bad.manifest", manifest + "sound 5000 broken.wav channels=9 recipe=tone:440:10\n");
    temp.Write("data/assets/sound/sounds.txt", "older");
    const nToolTest::tProgramRun result =
        nToolTest::RunProgram(QV_SNDGEN, {temp / "bad.manifest", temp / "data", "--stage", temp / "stage"});
    EXPECT_EQ(result.fExitCode, 1);
    EXPECT_NE(result.fOutput.find(temp / "bad.manifest:" + std::to_string(lines + 1) + ": channels"),
              std::string::npos)
        << result.fOutput;
    EXPECT_EQ(nPlatform::ReadFileText(temp / "data/assets/sound/sounds.txt"), "older");
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(temp / "stage", error));
    for (const char* output : kOutputs) {
        // sounds.txt exists because the test put it there; the other outputs must not appear at
        // all.
        if (std::string(output) != "sounds.txt") {
            EXPECT_FALSE(std::filesystem::exists(temp / "data/assets/sound/" + output, error)) << output;
        }
    }
}

TEST(SndGenProgramTest, DumpsWhatItWrote)
{
    // The expected texts quote rows of the sample manifest, such as sound 17, so changing those
    // rows means changing them here.
    const nToolTest::tProgramRun table = nToolTest::RunProgram(QV_SNDGEN, {"--dump", kSoundFolder + "/sounds.txt"});
    ASSERT_EQ(table.fExitCode, 0) << table.fOutput;
    EXPECT_NE(table.fOutput.find("sound 17\tlaser.wav\tpriority 5\tclass 1\trate 20000-24000\tvolume 80\n"),
              std::string::npos)
        << table.fOutput;
    const nToolTest::tProgramRun music = nToolTest::RunProgram(QV_SNDGEN, {"--dump", kSoundFolder + "/VQXMusic.txt"});
    ASSERT_EQ(music.fExitCode, 0) << music.fOutput;
    EXPECT_NE(music.fOutput.find("category Calm\t1\ttracks C1 C2\n"), std::string::npos) << music.fOutput;
    EXPECT_NE(music.fOutput.find("\ttoward Battle: C1 -> Battle_in\n"), std::string::npos) << music.fOutput;
    const nToolTest::tProgramRun zip = nToolTest::RunProgram(QV_SNDGEN, {"--dump", kSoundFolder + "/VQXVoice.zip"});
    ASSERT_EQ(zip.fExitCode, 0) << zip.fOutput;
    EXPECT_NE(zip.fOutput.find("voice_ready.wav\t"), std::string::npos) << zip.fOutput;
    // A --dump without a file matches no form of the command and gets the usage text with exit
    // code 2.
    const nToolTest::tProgramRun usage = nToolTest::RunProgram(QV_SNDGEN, {"--dump"});
    EXPECT_EQ(usage.fExitCode, 2);
}

// The generated tables, damaged at every place: cut there, or one byte changed.
struct tDamage {
    // Also the name of the test instance, so it must be unique and made of letters and digits.
    const char* fName;
    int fByte;  // -1: cut the text at the place instead
};

// GoogleTest finds this through the parameter's namespace. Without it a failure would print the
// raw bytes of the struct, among them a pointer that can differ from run to run.
void PrintTo(const tDamage& d, std::ostream* os)
{
    *os << d.fName;
}

std::string Damage(const std::string& text, size_t at, int byte)
{
    if (byte < 0)
        return text.substr(0, at);
    // With "abc" and place 1, a cut leaves "a" and the byte 'x' gives "axc". Where the byte is
    // already there the text is unchanged, so the tests must also accept an undamaged table.
    std::string damaged = text;
    damaged[at] = static_cast<char>(byte);
    return damaged;
}

class DamagedGeneratedTablesTest : public ::testing::TestWithParam<tDamage> {};

TEST_P(DamagedGeneratedTablesTest, SoundTablesSkipRowsAndAnswerBoundedNames)
{
    const std::string text = nTools::ReadWholeFile(kSoundFolder + "/sounds.txt");
    const nSndGen::tManifest manifest = SampleManifest();
    int32_t found = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        ParseVQXSoundTable table;
        table.Parse(Damage(text, at, GetParam().fByte));
        // Ids far outside the table must answer null even when the damage has changed an id cell
        // or shifted a row's columns.
        for (int32_t id : {-1, 1 << 20, 1 << 30}) {
            EXPECT_EQ(table.GetWaveName(id), nullptr);
        }
        for (const nSndGen::tSound& sound : manifest.fSounds) {
            if (const char* name = table.GetWaveName(sound.fId)) {
                ++found;
                EXPECT_LT(std::string(name).size(), text.size());
            }
            bool replace = true;
            // Whatever the damage did to the class rows, the index has to be 0 for none or one of
            // the classes read. The calls after it have no expected value: they only have to
            // return.
            const int32_t index = table.GetClassIndex(sound.fId);
            EXPECT_GE(index, 0);
            EXPECT_LE(index, table.GetClassCount());
            table.GetClassLimit(index, replace);
            table.IsLooping(sound.fId);
            table.GetPriority(sound.fId);
        }
    }
    // Shows that names were really looked at, and not skipped because no row was ever read.
    EXPECT_GT(found, 0);
}

TEST_P(DamagedGeneratedTablesTest, MusicListsThrowOrRefuseOrReadBoundedNames)
{
    const std::string text = nTools::ReadWholeFile(kSoundFolder + "/VQXMusic.txt");
    int read = 0;
    int refused = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        ParseTabData table;
        table.SetTrim(true);
        table.Parse(Damage(text, at, GetParam().fByte));
        tMusicList list;
        // A damaged list may end in three ways: read, refused with false, or refused by
        // GenericException. Both refusals must leave no half-read categories, and another
        // exception type would fail the test.
        try {
            if (!list.mRead(table)) {
                ++refused;
                EXPECT_TRUE(list.mCategories().empty());
                continue;
            }
        } catch (const GenericException&) {
            ++refused;
            EXPECT_TRUE(list.mCategories().empty());
            continue;
        }
        ++read;
        // Damage can join two cells by replacing the tab between them, so a name may grow past its
        // limit; a list that was accepted must still keep to the limits.
        for (const tMusicCategory& category : list.mCategories()) {
            EXPECT_LE(category.fName.size(), tMusicCategory::kMaxName);
            for (const std::string& track : category.fTracks)
                EXPECT_LE(track.size(), tMusicCategory::kMaxTrack);
            for (const auto* links : {&category.fLoopLinks, &category.fEndLinks}) {
                for (const tMusicLink& link : *links) {
                    EXPECT_LE(link.fTrack.size(), tMusicCategory::kMaxTrack);
                    EXPECT_LE(link.fTarget.size(), tMusicCategory::kMaxTrack);
                }
            }
            for (const tMusicTransition& group : category.fTransitions) {
                for (const tMusicLink& link : group.fLinks) {
                    EXPECT_LE(link.fTarget.size(), tMusicCategory::kMaxTrack);
                    EXPECT_NE(link.fCategory, nullptr);
                }
            }
        }
    }
    EXPECT_EQ(read + refused, static_cast<int>(text.size()));
}

// The bytes are ints so that 0xFF stays 255 and is not mistaken for the -1 that means a cut; Nul,
// being 0, is a replacement too. Tab and line feed can split cells and rows, while the others
// spoil or join them.
const tDamage kDamages[] = {
    {"Cut", -1}, {"Tab", '\t'}, {"LineFeed", '\n'}, {"Blank", ' '}, {"Letter", 'x'},
    {"Underscore", '_'}, {"Digit", '9'}, {"Nul", 0}, {"HighByte", 0xFF},
};

// The instance name comes from fName, so a failure is reported under Cut or Tab instead of a
// number.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedGeneratedTablesTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

}  // namespace
