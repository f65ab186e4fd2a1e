/*
 * Runs a recorder against real files in a test folder and compares the bytes written, the records
 * handed back, the state, the last error and the player's race. Films come either from the
 * recorder itself, closed first so that its buffer reaches the file, or from ready-made bytes
 * written under a name that playback then opens. The player starts with race 3, so a film with
 * another race shows when the race is borrowed and when it is given back.
 */
#include "network/FilmRecorder.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/VQXPlayer.h"
#include "network/testing/FilmTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using nFilmFile::eFilmError;

namespace {

// The file root is set to the test folder, so the plain names the tests use land there. The
// recorder is declared last and so is destroyed first, while the player it points to and the
// folder still exist.
struct tFilmFolder {
    tFilmFolder()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        fPlayer.SetRace(3);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        fFolder.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::vector<uint8_t> Read(const std::string& name) const { return nPlatform::ReadFileAsBytes(fFolder / name); }

    nPlatform::tTestFolder fFolder;
    tVQXPlayer fPlayer;
    tFilmRecorder fRecorder{&fPlayer};
};

// The 124 bytes are 4 of version, 80 of mission, 32 of map, 4 of mission type and 4 of race. A
// name gives up the last byte of its field to the closing zero, so 100 letters are cut to 79,
// while 79 just fit.
TEST(FilmFile, TheHeaderIs124LittleEndianBytesWithNamesCutInTheirFields)
{
    struct tCase {
        std::size_t fMissionLength;
        std::size_t fKept;
    };
    for (const tCase c : {tCase{0, 0}, tCase{79, 79}, tCase{100, 79}}) {
        tFilmFolder f;
        // Four different bytes make a wrong byte order visible: 0x01020304 must be stored as 4, 3,
        // 2, 1.
        f.fPlayer.SetRace(0x01020304);
        const std::string mission(c.fMissionLength, 'm');
        ASSERT_TRUE(f.fRecorder.StartRecording("a.rec", mission.c_str(), "DefaultMap", 0xA0B0C0D0u));
        f.fRecorder.Close();
        const std::vector<uint8_t> bytes = f.Read("a.rec");
        ASSERT_EQ(bytes.size(), 124u);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{9, 0, 0, 0}));
        for (std::size_t i = 0; i < 80; ++i)
            EXPECT_EQ(bytes[4 + i], i < c.fKept ? 'm' : 0) << c.fMissionLength << " at " << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 84)), "DefaultMap");
        for (std::size_t i = 84 + 10; i < 116; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 116, bytes.end()),
                  (std::vector<uint8_t>{0xD0, 0xC0, 0xB0, 0xA0, 4, 3, 2, 1}));
        nFilmFile::tFilmHeader header;
        ASSERT_EQ(nFilmFile::ReadHeader(bytes, header), eFilmError::kNone);
        EXPECT_EQ(header.fMission, mission.substr(0, c.fKept));
        EXPECT_EQ(header.fMap, "DefaultMap");
        EXPECT_EQ(header.fMissionType, 0xA0B0C0D0u);
        EXPECT_EQ(header.fRace, 0x01020304u);
    }
}

// 123 bytes is one short of a header. The name is preset before the two refusals, so a reader that
// wrote to its output too early would show.
TEST(FilmFile, AShortHeaderOrAnotherVersionIsRefusedAndLeavesTheHeader)
{
    nFilmFile::tFilmHeader header;
    header.fMission = "kept";
    std::vector<uint8_t> bytes = nFilmTest::Header();
    EXPECT_EQ(nFilmFile::ReadHeader(std::span<const uint8_t>(bytes.data(), 123), header), eFilmError::kShortHeader);
    bytes[0] = 8;
    EXPECT_EQ(nFilmFile::ReadHeader(bytes, header), eFilmError::kBadVersion);
    EXPECT_EQ(header.fMission, "kept");
    // An unterminated name is cut at its field's end.
    bytes = nFilmTest::Header();
    // The 32 bytes of the map field are filled, leaving no closing zero; the reader keeps 31 of
    // them.
    std::fill(bytes.begin() + 84, bytes.begin() + 116, 'x');
    ASSERT_EQ(nFilmFile::ReadHeader(bytes, header), eFilmError::kNone);
    EXPECT_EQ(header.fMap, std::string(31, 'x'));
}

TEST(FilmRecorder, RecordsAreALengthWordAndTheBytesAndPlayBackInOrder)
{
    tFilmFolder f;
    ASSERT_TRUE(f.fRecorder.StartRecording("a.rec", "m", "DefaultMap", 0));
    EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kRecording);
    EXPECT_FALSE(f.fRecorder.FilmView());
    const std::vector<uint8_t> first = nFilmTest::Frame(5, 48, -1, 4);
    const std::vector<uint8_t> second = nFilmTest::Frame(6, 17, 7, 1011);
    f.fRecorder.WriteRecord(first.data(), static_cast<uint32_t>(first.size()));
    f.fRecorder.WriteRecord(second.data(), static_cast<uint32_t>(second.size()));
    // Longer than a battle frame: not written.
    const std::vector<uint8_t> tooLong(1025, 1);
    f.fRecorder.WriteRecord(tooLong.data(), 1025);
    f.fRecorder.Close();
    EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kIdle);
    // The expected file is put together apart from the recorder; race 3 is what the player had
    // when recording. The 1025-byte record must leave no trace, not even its length word.
    nFilmFile::tFilmHeader header;
    header.fMission = "m";
    header.fMap = "DefaultMap";
    header.fRace = 3;
    const auto head = nFilmFile::WriteHeader(header);
    std::vector<uint8_t> expected(head.begin(), head.end());
    nFilmTest::Append(expected, first);
    nFilmTest::Append(expected, second);
    EXPECT_EQ(f.Read("a.rec"), expected);

    // With race 9 set after recording, the 3 seen during playback can only come from the film, and
    // the 9 after the stop only from the saved value.
    f.fPlayer.SetRace(9);
    ASSERT_TRUE(f.fRecorder.StartPlayback("a.rec"));
    EXPECT_TRUE(f.fRecorder.FilmView());
    EXPECT_EQ(f.fPlayer.GetRace(), 3u);  // the recording player's
    std::vector<uint8_t> buffer(1024);
    uint32_t length = 0;
    for (const auto* record : {&first, &second}) {
        EXPECT_FALSE(f.fRecorder.AtEnd());
        ASSERT_TRUE(f.fRecorder.ReadRecord(buffer.data(), 1024, length));
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + length), *record);
    }
    EXPECT_TRUE(f.fRecorder.AtEnd());
    // The marker byte shows that a read past the end clears the buffer instead of leaving the
    // previous contents in it.
    buffer[0] = 0x55;
    EXPECT_FALSE(f.fRecorder.ReadRecord(buffer.data(), 1024, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(f.fRecorder.LastError(), eFilmError::kNone);
    EXPECT_TRUE(f.fRecorder.StopPlayback());
    EXPECT_EQ(f.fPlayer.GetRace(), 9u);
    EXPECT_FALSE(f.fRecorder.StopPlayback());
}

// One recorder goes through the refusals in turn, so each must leave it idle and ready for another
// start. The race must still be 3, since a refused film may not lend its own.
TEST(FilmRecorder, RefusedStartsChangeNothing)
{
    tFilmFolder f;
    f.Write("v8.rec", nFilmTest::Fixtures()[2].fBytes);
    std::vector<uint8_t> shortHeader = nFilmTest::Header();
    shortHeader.resize(100);
    f.Write("short.rec", shortHeader);
    struct tCase {
        const char* fFile;
        eFilmError fError;
    };
    for (const tCase c : {tCase{"v8.rec", eFilmError::kBadVersion}, tCase{"short.rec", eFilmError::kShortHeader},
                          tCase{"missing.rec", eFilmError::kNoFile}}) {
        EXPECT_FALSE(f.fRecorder.StartPlayback(c.fFile)) << c.fFile;
        EXPECT_EQ(f.fRecorder.LastError(), c.fError) << c.fFile;
        EXPECT_NE(std::string(nFilmFile::ErrorText(c.fError)), "");
        EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kIdle);
        EXPECT_TRUE(f.fRecorder.AtEnd());
        EXPECT_EQ(f.fPlayer.GetRace(), 3u);
    }
    EXPECT_FALSE(f.fRecorder.StartRecording("no/such/folder/a.rec", "m", "DefaultMap", 0));
    EXPECT_EQ(f.fRecorder.LastError(), eFilmError::kNoFile);
    EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kIdle);
}

// The film has no record, so AtEnd is true while race 5 from its header is already in force.
// Reaching the end does not restore the race; Close does.
TEST(FilmRecorder, AHeaderOnlyFilmIsAtItsEndAtOnceAndCloseRestoresTheRace)
{
    tFilmFolder f;
    f.Write("h.rec", nFilmTest::Header(9, 5));
    ASSERT_TRUE(f.fRecorder.StartPlayback("h.rec"));
    EXPECT_TRUE(f.fRecorder.AtEnd());
    EXPECT_EQ(f.fPlayer.GetRace(), 5u);
    EXPECT_EQ(f.fRecorder.Header().fMap, "DefaultMap");
    f.fRecorder.Close();
    EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kIdle);
    EXPECT_EQ(f.fPlayer.GetRace(), 3u);
}

TEST(FilmRecorder, PlaybackWhileRecordingIsRefusedAndTheRecordingGoesOn)
{
    tFilmFolder f;
    f.Write("h.rec", nFilmTest::Header(9, 5));
    ASSERT_TRUE(f.fRecorder.StartRecording("a.rec", "m", "DefaultMap", 0));
    EXPECT_FALSE(f.fRecorder.StartPlayback("h.rec"));
    EXPECT_EQ(f.fRecorder.LastError(), eFilmError::kBusy);
    EXPECT_FALSE(f.fRecorder.StartRecording("b.rec", "m", "DefaultMap", 0));
    EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kRecording);
    EXPECT_EQ(f.fPlayer.GetRace(), 3u);
    const std::vector<uint8_t> frame = nFilmTest::Frame(5, 48, -1);
    f.fRecorder.WriteRecord(frame.data(), static_cast<uint32_t>(frame.size()));
    f.fRecorder.Close();
    // 124 bytes of header, 4 of length word and one frame: neither refused start cut the file
    // short or began it anew.
    EXPECT_EQ(f.Read("a.rec").size(), 124u + 4u + frame.size());
}

TEST(FilmRecorder, DamagedRecordsEndPlaybackCleanly)
{
    // Records read before the film ends, and why it ended (the frame before the first
    // mark is the network control's to find).
    struct tCase {
        std::size_t fFixture;
        int32_t fRecords;
        eFilmError fError;
    };
    const std::vector<nFilmTest::tFixture> fixtures = nFilmTest::Fixtures();
    // A row holds the fixture index, the records read and the final error. Fixture 2 is absent
    // because its version is refused at the start, which RefusedStartsChangeNothing covers.
    for (const tCase c :
         {tCase{0, 0, eFilmError::kNone}, tCase{1, 4, eFilmError::kNone}, tCase{3, 2, eFilmError::kLongRecord},
          tCase{4, 3, eFilmError::kShortRecord}, tCase{5, 3, eFilmError::kNone}}) {
        const nFilmTest::tFixture& fixture = fixtures[c.fFixture];
        tFilmFolder f;
        f.Write("f.rec", fixture.fBytes);
        ASSERT_TRUE(f.fRecorder.StartPlayback("f.rec")) << fixture.fName;
        std::vector<uint8_t> buffer(1024);
        uint32_t length = 0;
        int32_t records = 0;
        // An intact film ends the loop through AtEnd. Where a record is damaged, the read that
        // meets it returns false and is not counted.
        while (!f.fRecorder.AtEnd() && f.fRecorder.ReadRecord(buffer.data(), 1024, length))
            ++records;
        EXPECT_EQ(records, c.fRecords) << fixture.fName;
        EXPECT_EQ(f.fRecorder.LastError(), c.fError) << fixture.fName;
        EXPECT_TRUE(f.fRecorder.AtEnd()) << fixture.fName;
        // The end of the film is not the end of playback: the state stays kPlaying until
        // StopPlayback, which gives the race back.
        EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kPlaying) << fixture.fName;
        EXPECT_TRUE(f.fRecorder.StopPlayback());
        EXPECT_EQ(f.fPlayer.GetRace(), 3u);
    }
}

TEST(FilmRecorder, AShortWriteStopsTheRecording)
{
    tFilmFolder f;
    // The device takes nothing: the buffered writes fail once the buffer is written out.
    ASSERT_TRUE(f.fRecorder.StartRecording("/dev/full", "m", "DefaultMap", 0));
    const std::vector<uint8_t> frame = nFilmTest::Frame(5, 48, -1, 1000);
    // The limit of 1000 tries makes a recorder that never notices the failure fail the test
    // instead of looping for ever.
    for (int i = 0; i < 1000 && f.fRecorder.GetState() == tNetFilm::kRecording; ++i)
        f.fRecorder.WriteRecord(frame.data(), static_cast<uint32_t>(frame.size()));
    EXPECT_EQ(f.fRecorder.GetState(), tNetFilm::kIdle);
    EXPECT_EQ(f.fRecorder.LastError(), eFilmError::kShortWrite);
    EXPECT_TRUE(f.fRecorder.AtEnd());
}

}  // namespace
