/*
 * A test runs the manager against real files and a fake world: SetUp writes the archives and
 * tables and configures the manager, and Start initialises it. The clocks in fWorld stand still
 * until the test moves them; it then calls mServicePass and pulls samples with Render, as
 * RunUntilQuiet does in a loop. StandardTable names the waves that WriteAssets packs, so a new
 * wave needs an entry in both. The byte count behind BytesRead is shared by the files
 * CountingFiles makes and goes back to zero in SetUp.
 */
#pragma once
// Test support for the sound manager: the assets folder with the sound table, the two
// archives and the music, a world of entities placed on a line, an archive file that
// counts what is read from it, and a fixture that starts a manager on the memory output
// with the service passes run by the test. Not used by the programs.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "sound/mixer/SndMgrMiles.h"
#include "sound/testing/SoundAssetTestSupport.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace nSndTest {

// Entities on a line: the distance of two is the gap between their places.
class tLineWorld : public tSoundWorld {
public:
    // The default first clip value is 320, equal to mViewportCentreX. Clearing fBody leaves the
    // entity existing, with a distance, but makes mProject fail.
    struct tEntity {
        double fPlace = 0.0;
        bool fBody = true;
        double fClip[4] = {320.0, 0.0, 0.0, 1.0};
    };

    int32_t mCameraMode() override { return fMode; }
    int32_t mPlayerShip() override { return fPlayer; }
    int32_t mPlayerTarget() override { return fTarget; }
    bool mEntityExists(int32_t id) override { return fEntities.count(id) != 0; }
    // The existence check comes first because operator[] would insert a missing id, which
    // mEntityExists would then report as present. The -1 for a missing entity cannot be mistaken
    // for a gap: places 10 and 25 give 15 in either order.
    double mSurfaceDistance(int32_t a, int32_t b) override
    {
        if (!mEntityExists(a) || !mEntityExists(b))
            return -1.0;
        double d = fEntities[a].fPlace - fEntities[b].fPlace;
        return d < 0 ? -d : d;
    }
    // When this returns false, out has not been written.
    bool mProject(int32_t id, double (&out)[4]) override
    {
        if (!mEntityExists(id) || !fEntities[id].fBody)
            return false;
        for (int i = 0; i < 4; ++i)
            out[i] = fEntities[id].fClip[i];
        return true;
    }
    double mViewportCentreX() override { return 320.0; }
    double mViewportHalfWidth() override { return fHalfWidth; }
    double mApplicationMicros() override { return fApplication; }
    double mPausableMicros() override { return fPausable; }

    std::map<int32_t, tEntity> fEntities;
    int32_t fMode = 0;
    int32_t fPlayer = 1;
    int32_t fTarget = -1;
    double fHalfWidth = 320.0;
    // Microseconds, moved by hand: RunUntilQuiet adds 60000 (60 ms) here on each pass and leaves
    // fPausable where it is.
    double fApplication = 0.0;
    double fPausable = 0.0;
};

// Bytes read from every archive file made by CountingFiles.
inline std::atomic<uint64_t>& BytesRead()
{
    // A static in an inline function is one object for the whole program, so test files that
    // include this share the count.
    static std::atomic<uint64_t> count{0};
    return count;
}

class tCountingFile : public tBasicFileCRTNamespace::tBasicFileCRT {
public:
    uint32_t mRead(void* buffer, uint32_t count) override
    {
        // The returned amount is counted, not the requested one, so a short read adds just what it
        // delivered.
        uint32_t got = tBasicFileCRT::mRead(buffer, count);
        BytesRead() += got;
        return got;
    }
};

// Has the plain function form that mSetFileFactory is given. Nothing here keeps the pointer, so
// the caller owns the new file.
inline tBasicFile* CountingFiles()
{
    return new tCountingFile;
}

// The sounds every manager test finds.
inline std::string StandardTable()
{
    std::string text;
    text += Row({{0, "class"}, {1, "limited"}, {3, "2"}, {4, "never"}});
    text += Row({{0, "class"}, {1, "open"}, {3, "2"}});
    text += Sound(1, "short.wav");
    // Ids 200 to 209 get priorities 0 to 9: the last digit of the id is its priority.
    for (int32_t k = 0; k <= 9; ++k)
        text += Sound(200 + k, "short.wav", std::to_string(k));
    // An empty priority makes Sound leave out the cell in column 16 instead of writing a number.
    text += Sound(30, "short.wav", "");
    text += Sound(40, "short.wav", "5", "limited");
    text += Sound(42, "short.wav", "3", "open");
    text += Sound(43, "short.wav", "3", "open");
    text += Sound(44, "short.wav", "5", "open");
    // Ids 50 and 60 are built with Row because Sound has no parameters for columns 18 to 21.
    text += Row({{0, "wave"}, {2, "short.wav"}, {13, "50"}, {16, "5"}, {18, "11025"}, {19, "22050"}});
    text += Row({{0, "wave"}, {2, "short.wav"}, {13, "60"}, {16, "5"}, {20, "1"}, {21, "40"}});
    for (int32_t id : {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 112, 113, 114, 1500})
        text += Sound(id, "short.wav");
    text += Sound(70, "loopshort.wav", "5", "", true);
    text += Sound(71, "loopempty.wav", "5", "", true);
    text += Sound(72, "notriff.wav");
    text += Sound(73, "badtag.wav");
    text += Sound(74, "nodata.wav");
    text += Sound(75, "adpcm2.wav");
    text += Sound(76, "adpcm1.wav");
    text += Sound(77, "stereo16.wav");
    text += Sound(78, "short.wav");
    text += Sound(79, "stereo8.wav");
    text += Sound(80, "mono8.wav");
    text += Sound(81, "claims.wav");
    text += Sound(90, "mid.wav");
    text += Sound(91, "big.wav");
    for (int32_t id = 92; id <= 104; ++id)
        text += Sound(id, "mid.wav");
    text += Sound(500, "voice.wav");
    return text;
}

// The 100 mono 16-bit samples of "short.wav".
inline std::vector<int16_t> ShortSamples()
{
    // Rises in steps of 300 from -15000 to 14700, which fits int16_t. Sample 50 is the one zero,
    // so a test can detect the sound by looking for non-zero output.
    std::vector<int16_t> out;
    for (int i = 0; i < 100; ++i)
        out.push_back(static_cast<int16_t>(300 * i - 15000));
    return out;
}

class SndMgrMilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        BytesRead() = 0;
        WriteAssets();
        // Id 1 is the default of fPlayer, so the player's ship exists, at place 0.
        fWorld.fEntities[1] = {};
        fManager.mSetOutput(nPlatform::tMixer::eOutput::kMemory);
        fManager.mSetServiceThread(false);
        fManager.mSetWorld(&fWorld);
        fManager.mSetFileFactory(&CountingFiles);
    }

    void TearDown() override { fManager.mShutdown(); }

    // Called from SetUp rather than a constructor, so a derived fixture's override takes effect.
    // An override can call this version first and then write its own sounds.txt over the standard
    // one.
    virtual void WriteAssets()
    {
        using nTestFiles::tZipItem;
        auto item = [](const char* name, std::vector<uint8_t> bytes) {
            return tZipItem{name, std::move(bytes), 0, -1};
        };
        std::vector<uint8_t> shortData = Samples(ShortSamples());
        tWavSpec stereo16{1, 2, 22050, 16, 4};
        tWavSpec stereo8{1, 2, 22050, 8, 2};
        tWavSpec mono8{1, 1, 22050, 8, 1};
        // Tag 17 is IMA ADPCM and the last field is the block size: 2048 data bytes make two
        // stereo blocks of 1024, and 1024 bytes make two mono blocks of 512.
        tWavSpec adpcm2{17, 2, 22050, 4, 1024};
        tWavSpec adpcm1{17, 1, 22050, 4, 512};
        // Wav puts 56 bytes before the data, LIST chunk included, so taking 56 off the data size
        // makes the mid.wav and big.wav entries exactly 200000 and 300000 bytes.
        tWavSpec fast{1, 2, 88200, 16, 4};
        tWavSpec notRiff;
        notRiff.fRiff = false;
        tWavSpec badTag;
        badTag.fTag = 3;
        tWavSpec noData;
        noData.fData = false;
        tWavSpec claims;
        // The header states 100000 data bytes while the entry holds 200. The after.wav item listed
        // behind it is named by no table row and has its own 0x7F fill.
        claims.fClaimed = 100000;
        std::vector<tZipItem> sounds = {
            item("short.wav", Wav(shortData)),
            item("loopshort.wav", Wav(shortData)),
            item("loopempty.wav", Wav({})),
            item("notriff.wav", Wav(shortData, notRiff)),
            item("badtag.wav", Wav(shortData, badTag)),
            item("nodata.wav", Wav(shortData, noData)),
            item("adpcm2.wav", Wav(std::vector<uint8_t>(2048, 0x11), adpcm2)),
            item("adpcm1.wav", Wav(std::vector<uint8_t>(1024, 0x11), adpcm1)),
            item("stereo16.wav", Wav(shortData, stereo16)),
            item("stereo8.wav", Wav(std::vector<uint8_t>(200, 0x90), stereo8)),
            item("mono8.wav", Wav(std::vector<uint8_t>(200, 0x90), mono8)),
            item("claims.wav", Wav(shortData, claims)),
            item("after.wav", std::vector<uint8_t>(4096, 0x7F)),
            item("mid.wav", Wav(std::vector<uint8_t>(200000 - 56, 1), fast)),
            item("big.wav", Wav(std::vector<uint8_t>(300000 - 56, 1), fast)),
        };
        nTestFiles::WriteBytes(fFolder / "assets/sound/VQXSounds.zip", nTestFiles::BuildZip(sounds));
        nTestFiles::WriteBytes(fFolder / "assets/sound/VQXVoice.zip",
                               nTestFiles::BuildZip({item("voice.wav", Wav(shortData))}));
        nTestFiles::WriteText(fFolder / "assets/sound/sounds.txt", StandardTable());
        // In stereo these are 10000 and 1000 frames, about 0.45 and 0.045 seconds at 22050 Hz. The
        // two fill values differ, so rendered samples show which track they came from.
        std::vector<int16_t> m1(20000, 0x1111);
        std::vector<int16_t> m9(2000, 0x2222);
        tWavSpec music{1, 2, 22050, 16, 4};
        nTestFiles::WriteBytes(
            fFolder / "assets/sound/VQXMusic.zip",
            nTestFiles::BuildZip({item("m1.wav", Wav(Samples(m1), music)), item("m9.wav", Wav(Samples(m9), music))}));
        nTestFiles::WriteText(fFolder / "assets/sound/VQXMusic.txt", "M\t1\n1\n\tLOOP\tEND\nm1\tm1\tm9\n");
    }

    // Returns void because the ASSERT macros can be used only in functions that do.
    void Start() { ASSERT_TRUE(fManager.mInit(nullptr)); }

    // The channel holding that handle, or -1.
    int32_t ChannelOf(uint32_t handle)
    {
        // Channel 0 is left out, here and in RunUntilQuiet.
        for (int32_t i = 1; i < fManager.mGetChannelCount(); ++i)
            if (fManager.mGetChannel(i).fHandle == handle)
                return i;
        return -1;
    }

    std::vector<int16_t> Render(uint32_t frames)
    {
        // Two samples per frame: 256 frames give 512 values. Widening to size_t before doubling
        // keeps a large count from wrapping.
        std::vector<int16_t> out(size_t{frames} * 2);
        fManager.mGetMixer().Render(out.data(), frames);
        return out;
    }

    // Service passes and renders until no effect channel plays (at most passes times).
    bool RunUntilQuiet(int32_t passes = 400)
    {
        // The quiet check sits between the service pass and the render, so the pass that finds
        // silence returns without rendering. Running out of passes gives false.
        for (int32_t i = 0; i < passes; ++i) {
            fWorld.fApplication += 60000.0;
            fManager.mServicePass();
            bool busy = false;
            for (int32_t c = 1; c < fManager.mGetChannelCount(); ++c) {
                tSndMgr_Miles::tChannelView view = fManager.mGetChannel(c);
                // A requested start or a waiting replacement counts as busy too, or the loop could
                // stop before a pending sound was heard.
                busy |= view.fPlaying || view.fStartRequested || view.fReplacementWaiting;
            }
            if (!busy)
                return true;
            Render(8192);
        }
        return false;
    }

    nPlatform::tTestFolder fFolder;
    tLineWorld fWorld;
    // Declared last so that it is destroyed first, while fWorld, whose address it was given, still
    // exists.
    tSndMgr_Miles fManager;
};

}  // namespace nSndTest
