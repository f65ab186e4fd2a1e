/*
 * Runs the player end to end: a test writes a small archive and list into a temporary folder,
 * calls Init, then drives PlayCategory and Read and checks which samples come out. Good tracks are
 * filled with one byte value, so the output names the tracks played. Tests start a category while
 * fMgr.fPlaying is false and set it afterwards, because it decides whether PlayCategory starts
 * afresh or looks for a transition. Two parameterized suites feed damaged WAV entries and
 * malformed lists.
 */
#include "sound/MusicPlayer.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/Part/GenericException.h"
#include "sound/SndMgr.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF WAVE of 22050 Hz 16-bit stereo whose data is count bytes of fill.
std::vector<uint8_t> Wav(uint8_t fill, uint32_t count, int64_t claimed = -1)
{
    std::vector<uint8_t> out = nTestFiles::Bytes("RIFF");
    // The 36 bytes are what follows this field besides the samples: "WAVE" 4, the "fmt " chunk 24,
    // the "data" header 8.
    Put32(out, 36 + count);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    for (uint8_t b : {1, 0, 2, 0})
        out.push_back(b);
    Put32(out, 22050);
    Put32(out, 88200);
    for (uint8_t b : {4, 0, 16, 0})
        out.push_back(b);
    for (char c : std::string("data"))
        out.push_back(static_cast<uint8_t>(c));
    // Only the data chunk can claim a false size; the RIFF size stays true.
    Put32(out, claimed < 0 ? count : static_cast<uint32_t>(claimed));
    out.insert(out.end(), count, fill);
    return out;
}

// A manager whose music channel plays while told so.
class tFakeMgr : public tSndMgr_None {
public:
    bool mIsMusicPlaying() override { return fPlaying; }
    bool fPlaying = false;
};

// A1 and A2 loop to each other, only A2 has a closing track, and both bridge to B through B_in. B
// loops too, while C has no loops and no link under its A column.
const char* kList = "A\t1\n2\n\tLOOP\tEND\tB\nA1\tA2\t\tB_in\nA2\tA1\tA9\tB_in\n"
                    "B\t2\n2\n\tLOOP\nB1\tB2\nB2\tB1\n"
                    "C\t3\n2\n\tA\nC1\nC2\n";

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    bool Make(const std::string& list, std::vector<nTestFiles::tZipItem> items)
    {
        nTestFiles::WriteBytes(fFolder / "music.zip", nTestFiles::BuildZip(items));
        nTestFiles::WriteText(fFolder / "music.txt", list);
        return fPlayer.Init(&fMgr, "music.zip", "music.txt");
    }

    bool Standard()
    {
        // The fill values become the digits Play returns: 1 and 2 for A, 9 its closing track, 7
        // the bridge, 3 and 4 for B, 5 and 6 for C.
        return Make(kList, {{"A1.wav", Wav(1, 10), 0, -1},
                            {"A2.wav", Wav(2, 10), 0, -1},
                            {"A9.wav", Wav(9, 10), 0, -1},
                            {"B_in.wav", Wav(7, 10), 0, -1},
                            {"B1.wav", Wav(3, 10), 0, -1},
                            {"B2.wav", Wav(4, 10), 0, -1},
                            {"C1.wav", Wav(5, 10), 0, -1},
                            {"C2.wav", Wav(6, 10), 0, -1}});
    }

    // The fill byte of each track boundary crossed while reading n whole tracks.
    std::string Play(int tracks)
    {
        std::string out;
        for (int i = 0; i < tracks; ++i) {
            // Ten bytes are exactly one Standard track, so each read starts on a track boundary
            // and its first byte identifies the track.
            uint8_t buffer[10] = {};
            uint32_t bytes = 0;
            fPlayer.Read(buffer, 10, bytes);
            if (bytes == 0)
                break;
            out += static_cast<char>('0' + buffer[0]);
        }
        return out;
    }

    nPlatform::tTestFolder fFolder;
    tFakeMgr fMgr;
    tMusicPlayer fPlayer;
};

TEST_F(MusicPlayerTest, LoopLinksRepeatForever)
{
    ASSERT_TRUE(Standard());
    bool opened = false;
    fPlayer.PlayCategory(1, opened);
    EXPECT_TRUE(opened);
    fMgr.fPlaying = true;
    // Each boundary follows a LOOP link; the list in order would end after A2.
    EXPECT_EQ(Play(6), "121212");
    EXPECT_EQ(fPlayer.GetMusic(), 1);
}

TEST_F(MusicPlayerTest, WithoutLoopsACategoryPlaysOnceAndEnds)
{
    ASSERT_TRUE(Standard());
    bool opened = false;
    fPlayer.PlayCategory(3, opened);
    fMgr.fPlaying = true;
    // The list runs out after C2, so the third read brings no bytes and Play stops.
    EXPECT_EQ(Play(5), "56");
    EXPECT_EQ(fPlayer.mGetCurrentId(), tMusicPlayer::kNone);
}

TEST_F(MusicPlayerTest, RequestsWhilePlaying)
{
    ASSERT_TRUE(Standard());
    bool opened = false;
    fPlayer.PlayCategory(3, opened);
    fMgr.fPlaying = true;
    // No transition from C toward B: C plays on, nothing pending.
    fPlayer.PlayCategory(2, opened);
    EXPECT_EQ(fPlayer.GetMusic(), 3);
    fPlayer.PlayCategory(3, opened);
    EXPECT_EQ(fPlayer.GetMusic(), 3);

    tMusicPlayer& player = fPlayer;
    (void)player;
}

TEST_F(MusicPlayerTest, ATransitionBridgesAtTheNextBoundary)
{
    ASSERT_TRUE(Standard());
    bool opened = false;
    fPlayer.PlayCategory(1, opened);
    fMgr.fPlaying = true;
    fPlayer.PlayCategory(2, opened);
    EXPECT_EQ(fPlayer.GetMusic(), 2);
    fPlayer.PlayCategory(2, opened);  // already pending: nothing changes
    EXPECT_EQ(fPlayer.GetMusic(), 2);
    // A1's link gives B_in. That is not among B's listed tracks, so B then starts at B1, which
    // loops to B2.
    EXPECT_EQ(Play(4), "1734");
    EXPECT_EQ(fPlayer.mGetCurrentId(), 2);
}

TEST_F(MusicPlayerTest, ClosingPlaysTheEndTrackThenStops)
{
    ASSERT_TRUE(Standard());
    bool opened = false;
    fPlayer.PlayCategory(1, opened);
    fMgr.fPlaying = true;
    EXPECT_EQ(Play(1), "1");  // now A2
    fPlayer.SetClosing();
    // A2 was open when closing began: it plays out, its END link adds A9, and fFinished stops the
    // rest.
    EXPECT_EQ(Play(5), "29");
    EXPECT_EQ(fPlayer.mGetCurrentId(), tMusicPlayer::kNone);
}

TEST_F(MusicPlayerTest, NamesWithADotAreUsedAsTheyAre)
{
    ASSERT_TRUE(Make("X\t5\n2\n\t\nx\ny.raw\n", {{"x.wav", Wav(1, 4), 0, -1}, {"y.raw", Wav(2, 4), 0, -1}}));
    bool opened = false;
    fPlayer.PlayCategory(5, opened);
    ASSERT_TRUE(opened);
    uint8_t buffer[8] = {};
    uint32_t bytes = 0;
    // One read spans both 4-byte tracks; "x" gains ".wav" while "y.raw" is looked up unchanged.
    EXPECT_TRUE(fPlayer.Read(buffer, 8, bytes));
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(buffer[3], 1);
    EXPECT_EQ(buffer[4], 2);
}

TEST_F(MusicPlayerTest, AMissingTrackEndsTheMusicQuietly)
{
    ASSERT_TRUE(Make("X\t5\n2\n\t\nx\ngone\n", {{"x.wav", Wav(1, 4), 0, -1}}));
    bool opened = false;
    fPlayer.PlayCategory(5, opened);
    uint8_t buffer[8] = {};
    uint32_t bytes = 0;
    // x gives 4 of the 8 bytes, then opening "gone" fails and ends the music. The next read finds
    // no file and sets the count to 0.
    EXPECT_FALSE(fPlayer.Read(buffer, 8, bytes));
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(fPlayer.mGetCurrentId(), tMusicPlayer::kNone);
    EXPECT_FALSE(fPlayer.Read(buffer, 8, bytes));
    EXPECT_EQ(bytes, 0u);
}

struct tDamageCase {
    const char* fName;
    std::vector<uint8_t> fEntry;
};

// GoogleTest picks this overload by the argument's type and prints the case name instead of raw
// bytes.
void PrintTo(const tDamageCase& c, std::ostream* os)
{
    *os << c.fName;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

class MusicDamageTest : public MusicPlayerTest, public ::testing::WithParamInterface<tDamageCase> {};

TEST_P(MusicDamageTest, DamagedEntriesEndTheMusicWithinTheEntry)
{
    // The damaged track sits before a good one, so reading past it would find bytes.
    ASSERT_TRUE(Make("X\t5\n1\n\t\nbad\n", {{"bad.wav", GetParam().fEntry, 0, -1}, {"z.wav", Wav(8, 64), 0, -1}}));
    bool opened = true;
    fPlayer.PlayCategory(5, opened);
    uint8_t buffer[64] = {};
    uint32_t bytes = 0;
    // Where opening already failed in PlayCategory this brings 0 bytes; DataClaimsMore opens and
    // brings just the 4 it holds.
    fPlayer.Read(buffer, 64, bytes);
    EXPECT_LE(bytes, 4u);
    for (uint32_t i = 0; i < bytes; ++i)
        EXPECT_EQ(buffer[i], 1);
    EXPECT_EQ(fPlayer.mGetCurrentId(), tMusicPlayer::kNone);
}

// Wav(1, 4) has its RIFF header up to byte 12, the "fmt " chunk up to 36 and the data header up to
// 44. A cut at 16 splits a chunk header, 28 splits the format body and 36 leaves no data chunk.
INSTANTIATE_TEST_SUITE_P(
    Entries, MusicDamageTest,
    ::testing::Values(tDamageCase{"NotRiff", nTestFiles::Bytes("JUNKJUNKJUNKJUNK")},
                      tDamageCase{"ChunkHeaderCut", Cut(Wav(1, 4), 16)}, tDamageCase{"FmtCut", Cut(Wav(1, 4), 28)},
                      tDamageCase{"NoData", Cut(Wav(1, 4), 36)}, tDamageCase{"DataClaimsMore", Wav(1, 4, 100000)}),
    [](const ::testing::TestParamInfo<tDamageCase>& info) { return std::string(info.param.fName); });

struct tListCase {
    const char* fName;
    std::string fList;
    // True for a naming or length rule broken, false for a misshapen block.
    bool fThrows;
};

void PrintTo(const tListCase& c, std::ostream* os)
{
    *os << c.fName;
}

class MusicListTest : public MusicPlayerTest, public ::testing::WithParamInterface<tListCase> {};

TEST_P(MusicListTest, MalformedListsFailOrThrow)
{
    if (GetParam().fThrows) {
        EXPECT_THROW(Make(GetParam().fList, {{"a.wav", Wav(1, 4), 0, -1}}), GenericException);
    } else {
        EXPECT_FALSE(Make(GetParam().fList, {{"a.wav", Wav(1, 4), 0, -1}}));
        // After a false Init a request must open nothing, although a.wav is in the archive.
        bool opened = false;
        fPlayer.PlayCategory(1, opened);
        EXPECT_FALSE(opened);
    }
}

// The long names are one past their limits, 32 against 31 and 16 against 15. CutShort announces 3
// tracks but holds 2.
INSTANTIATE_TEST_SUITE_P(
    Lists, MusicListTest,
    ::testing::Values(tListCase{"ZeroCount", "A\t1\n0\n", false}, tListCase{"NoNumber", "A\n1\n\t\na\n", false},
                      tListCase{"CutShort", "A\t1\n3\n\t\na\nb\n", false},
                      tListCase{"UnknownColumn", "A\t1\n1\n\tNOPE\na\tx_y\n", true},
                      tListCase{"UnknownLinkCategory", "A\t1\n1\n\tA\na\tQ_y\n", true},
                      tListCase{"LinkWithoutUnderscore", "A\t1\n1\n\tA\na\tAy\n", true},
                      tListCase{"LongName", std::string(32, 'N') + "\t1\n1\n\t\na\n", true},
                      tListCase{"LongLink", "A\t1\n1\n\tLOOP\na\t" + std::string(16, 'l') + "\n", true},
                      tListCase{"LongTrack", "A\t1\n1\n\t\n" + std::string(16, 't') + "\n", true}),
    [](const ::testing::TestParamInfo<tListCase>& info) { return std::string(info.param.fName); });

}  // namespace
