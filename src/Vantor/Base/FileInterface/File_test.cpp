/*
 * Checks how tFile finds, reads and writes real files in the temporary tree of FileTest. Search
 * tests lay out "prog" before the first lookup, because the folder list is built once and keeps
 * only the folders that exist at that moment. The input/output tests read from "prog", write
 * mostly into "work", the current folder, and compare the resulting bytes on disk with literal
 * strings. A test that builds a tPath with SharedPath calls InitFileSearchPaths first, since the
 * shared session is null until then.
 */
#include "Vantor/Base/FileInterface/File.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/FileSys/FSSession.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using nFileInterfaceTest::N;
using nFileInterfaceTest::T;

using nFileInterfaceTest::FileTest;

class FileSearchTest : public FileTest {};

TEST_F(FileSearchTest, FoldersComeInSearchOrderAndMissingOnesAreDropped)
{
    // fExpected holds suffixes of the program folder's path in search order, so "" stands for the
    // program folder itself.
    struct tCase {
        std::vector<std::string> fMade;
        std::vector<std::string> fExpected;
    };
    const tCase cases[] = {
        {{"X5", "Assets/Sounds", "Assets/Art", "Assets/Movies"},
         {"", "/X5", "/Assets", "/Assets/Sounds", "/Assets/Art", "/Assets/Movies"}},
        {{"Assets/Art"}, {"", "/Assets", "/Assets/Art"}},
        // Without "Assets" its subfolders are not looked up.
        {{"X5", "Sounds", "Art"}, {"", "/X5"}},
        // Names meet the disk ignoring case; the folder keeps its own spelling.
        {{"x5", "assets/sounds"}, {"", "/x5", "/assets", "/assets/sounds"}},
    };
    for (const tCase& test : cases) {
        // Without the reset the built flag would stay set and InitFileSearchPaths would keep the
        // list of the previous case. Removing "prog" likewise drops the folders made by that case.
        ResetFileSearchPaths();
        std::filesystem::remove_all(At("prog"));
        MakeFolder("prog");
        for (const std::string& folder : test.fMade)
            MakeFolder("prog/" + folder);
        InitFileSearchPaths();
        std::vector<std::string> expected;
        for (const std::string& suffix : test.fExpected)
            expected.push_back(At("prog") + suffix);
        // The number of made folders labels a failure; it differs in each case (4, 1, 3, 2).
        EXPECT_EQ(SearchFolderNames(), expected) << test.fMade.size();
        ASSERT_NE(tFile::mGetSession(), nullptr);
    }
}

TEST_F(FileSearchTest, ShutdownDeletesTheSessionAndKeepsTheList)
{
    InitFileSearchPaths();
    ASSERT_NE(tFile::mGetSession(), nullptr);
    ShutdownFileSearchPaths();
    EXPECT_EQ(tFile::mGetSession(), nullptr);
    // "prog" has neither "X5" nor "Assets" here, so the program folder is the only entry.
    EXPECT_EQ(GetFileSearchPaths().size(), 1u);
    // The built flag is still set after the shutdown, so this open does not build a new session.
    tFile file;
    EXPECT_FALSE(file.mOpen("anything", false)) << "no session: nothing is found, nothing breaks";
}

TEST_F(FileSearchTest, TheProgramFolderWinsOverArt)
{
    MakeFolder("prog/Assets/Art");
    // The same name in two search folders with different contents: the text read back tells which
    // file was opened.
    MakeFile("prog/both.txt", "program");
    MakeFile("prog/Assets/Art/both.txt", "art");
    MakeFile("prog/Assets/Art/only.txt", "art only");
    tFile file;
    ASSERT_TRUE(file.mOpen("both.txt", false));
    EXPECT_EQ(Content(file), "program");
    ASSERT_TRUE(file.mOpen("only.txt", false));
    EXPECT_EQ(Content(file), "art only");
    EXPECT_FALSE(file.mOpen("work-only.txt", false)) << "the current folder is not searched";
    // The failed open also ends the use of "only.txt": the object answers as one without a file.
    EXPECT_EQ(file.mGetSize(), -1);
}

TEST_F(FileSearchTest, AMissingPathFallsBackToItsNameAlongTheSearchPaths)
{
    MakeFolder("prog/Assets/Sounds");
    MakeFolder("elsewhere");
    MakeFile("prog/Assets/Sounds/beep.wav", "sound");
    MakeFile("elsewhere/here.txt", "taken where it is");
    // SharedPath goes through the session of tFile, which is null until the search paths are
    // built.
    InitFileSearchPaths();
    tFile file;
    // No "beep.wav" exists in "elsewhere", so only the last name of the path is carried over to
    // the search folders.
    ASSERT_TRUE(file.mOpen(SharedPath("elsewhere/beep.wav"), false));
    EXPECT_EQ(Content(file), "sound");
    EXPECT_EQ(PathText(file.mGetPath()), At("prog/Assets/Sounds/beep.wav"));

    ASSERT_TRUE(file.mOpen(SharedPath("elsewhere/here.txt"), false));
    EXPECT_EQ(Content(file), "taken where it is");
    EXPECT_FALSE(file.mOpen(SharedPath("elsewhere/nowhere.txt"), false));
    EXPECT_FALSE(file.mOpen(tPath(), false));
}

// Counts the questions and answers true by default without making any file, so a repeated lookup
// fails again. That is the case that could loop forever if the hook were asked each time.
class tCountingHook : public tFileNotFoundHook {
public:
    bool mNameNotFound(const tString&) override { return ++fNames, fAnswer; }
    bool mPathNotFound(tPath) override { return ++fPaths, fAnswer; }
    int fNames = 0;
    int fPaths = 0;
    bool fAnswer = true;
};

TEST_F(FileSearchTest, TheHookIsAskedOnceAndTheLookupEnds)
{
    tCountingHook hook;
    SetFileNotFoundHook(&hook);
    tFile file;
    // The hook's true leads to one repeated lookup, which fails without asking again; hence a
    // count of 1, not 2.
    EXPECT_FALSE(file.mOpen("missing.txt", false));
    EXPECT_EQ(hook.fNames, 1);
    EXPECT_FALSE(file.mLocate(T("missing.txt"), true).mIsValid());
    EXPECT_EQ(hook.fNames, 1) << "a probe does not ask";
}

class FileIoTest : public FileTest {};

TEST_F(FileIoTest, SeeksStayWithinTheFileAndReadsStopAtTheEnd)
{
    // Each byte is the digit of its own index, so the content read shows the position it came
    // from.
    MakeFile("prog/ten.bin", "0123456789");
    tFile file;
    ASSERT_TRUE(file.mOpen("ten.bin", false));
    EXPECT_EQ(file.mGetSize(), 10);
    // The size itself is a valid position, the one where mIsEOF becomes true; 11 is the first one
    // refused.
    EXPECT_TRUE(file.mSeek(10));
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_TRUE(file.mSeek(4));
    EXPECT_FALSE(file.mSeek(11));
    EXPECT_FALSE(file.mSeek(-1));
    EXPECT_EQ(file.mTell(), 4) << "a failed seek leaves the position";
    // From position 4, skipping 7 would give 11 and skipping -5 would give -1, both outside 0..10;
    // -4 lands exactly on 0.
    EXPECT_FALSE(file.mSkip(7));
    EXPECT_FALSE(file.mSkip(-5));
    EXPECT_TRUE(file.mSkip(-4));
    // The offset is added to the size: 10 + 1 and 10 - 11 fall outside the file, 10 - 3 gives 7.
    EXPECT_FALSE(file.mSeekFromEnd(1));
    EXPECT_FALSE(file.mSeekFromEnd(-11));
    EXPECT_TRUE(file.mSeekFromEnd(-3));
    EXPECT_EQ(file.mTell(), 7);
    EXPECT_TRUE(file.mSeekFromEnd(0));
    EXPECT_EQ(file.mTell(), 10);

    ASSERT_TRUE(file.mSeek(6));
    // Zeroed and larger than the four bytes left, so the text read ends in a zero byte and can be
    // compared as a string.
    char buffer[16] = {};
    EXPECT_EQ(file.mRead(buffer, 16), 4);
    EXPECT_EQ(std::string(buffer), "6789");
    // At the end a read answers 0, which stays distinct from the -1 for a negative count.
    EXPECT_EQ(file.mRead(buffer, 16), 0);
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_EQ(file.mRead(buffer, -1), -1);

    ASSERT_TRUE(file.mSeek(0));
    uint32_t word = 0;
    uint16_t half = 0;
    int8_t byte = 0;
    EXPECT_TRUE(file.mReadU32(word));
    // The characters '0' to '3' are 0x30 to 0x33, and the first byte in the file becomes the
    // lowest one of the value.
    EXPECT_EQ(word, 0x33323130u) << "bytes move unchanged (little-endian host)";
    EXPECT_TRUE(file.mReadU16(&half));
    EXPECT_EQ(half, 0x3534);
    EXPECT_TRUE(file.mReadI8(byte));
    EXPECT_EQ(byte, '6');
    ASSERT_TRUE(file.mSeek(9));
    EXPECT_FALSE(file.mReadU32(word)) << "only one byte was left";

    EXPECT_TRUE(file.mClose());
    EXPECT_EQ(file.mGetSize(), 0);
    EXPECT_EQ(file.mTell(), 0);
    EXPECT_TRUE(file.mGetPath().mIsValid()) << "the path stays set";
}

TEST_F(FileIoTest, TypedValuesAreLittleEndianFieldByField)
{
    // The length is given because the data holds a zero byte that would otherwise end the string.
    // The nine bytes split as 4 + 2 + 1 + 2: FE FF FF FF is -2, 00 80 is 0x8000 or -32768, 81 is
    // -127, and 01 02 is 0x0201.
    MakeFile("prog/values.bin", std::string("\xFE\xFF\xFF\xFF\x00\x80\x81\x01\x02", 9));
    tFile file;
    ASSERT_TRUE(file.mOpen("values.bin", false));
    int32_t word = 0;
    int16_t half = 0;
    int8_t byte = 0;
    uint16_t tail = 0x7777;
    EXPECT_TRUE(file.mReadI32(word));
    EXPECT_EQ(word, -2);
    EXPECT_TRUE(file.mReadI16(half));
    EXPECT_EQ(half, -32768);
    EXPECT_TRUE(file.mReadI8(byte));
    EXPECT_EQ(byte, int8_t(-127));
    EXPECT_TRUE(file.mReadU16(tail));
    EXPECT_EQ(tail, 0x0201);

    tFile writer;
    ASSERT_TRUE(writer.mCreate("typed.bin", false));
    EXPECT_TRUE(writer.mWriteU32(uint32_t{0x04030201}));
    EXPECT_TRUE(writer.mWriteI16(int16_t{-2}));
    EXPECT_TRUE(writer.mWriteU8(uint8_t{0x7F}));
    writer.mClose();
    // Seven bytes, 4 + 2 + 1: the values follow each other without padding.
    EXPECT_EQ(ReadFile("work/typed.bin"), std::string("\x01\x02\x03\x04\xFE\xFF\x7F", 7));
}

TEST_F(FileIoTest, AClosedFileAnswersByResult)
{
    tFile file;
    char byte = 0;
    EXPECT_EQ(file.mRead(&byte, 1), -1);
    EXPECT_EQ(file.mWrite(&byte, 1), -1);
    EXPECT_EQ(file.mTell(), -1);
    EXPECT_EQ(file.mGetSize(), -1);
    EXPECT_FALSE(file.mSeek(0));
    EXPECT_FALSE(file.mClose());
    EXPECT_FALSE(file.mExists());
}

TEST_F(FileIoTest, WritesGoToTheCurrentFolderAndNeverToAFileOpenedForReading)
{
    MakeFile("prog/data.txt", "data");
    tFile reader;
    ASSERT_TRUE(reader.mOpen("data.txt", false));
    EXPECT_EQ(reader.mWrite("x", 1), -1);
    EXPECT_EQ(ReadFile("prog/data.txt"), "data");

    tFile writer;
    MakeFile("work/out.txt", "old content");
    ASSERT_TRUE(writer.mCreate("out.txt", false));
    EXPECT_EQ(writer.mGetSize(), 0);
    EXPECT_EQ(ReadFile("work/out.txt"), "") << "an existing file is replaced";
    EXPECT_EQ(writer.mWrite("hello", 5), 5);
    // 0x2120 is stored as 20 21, a space and "!", so the file now holds "hello !" with 7 bytes.
    EXPECT_TRUE(writer.mWriteU16(uint16_t{0x2120}));
    EXPECT_EQ(writer.mGetSize(), 7);
    // Writing 7 bytes from position 3 overwrites the last four and adds three: the size becomes 3
    // + 7 = 10, and only "hel" is left of the old text.
    ASSERT_TRUE(writer.mSeek(3));
    EXPECT_EQ(writer.mWrite("LOWORLD", 7), 7);
    EXPECT_EQ(writer.mGetSize(), 10);
    ASSERT_TRUE(writer.mSeek(0));
    EXPECT_EQ(Content(writer), "helLOWORLD") << "a file prepared for writing reads back";
    writer.mClose();
    EXPECT_EQ(ReadFile("work/out.txt"), "helLOWORLD");
}

TEST_F(FileIoTest, EightBitNamesAreWindows1252OnTheirWayToTheDisk)
{
    struct tName {
        const char* given;   // Windows-1252
        const char* onDisk;  // UTF-8
    };
    // E9 is U+00E9, the same as in Latin-1, but 80 is the euro sign U+20AC only in Windows-1252;
    // the second name therefore fails if bytes are merely widened.
    for (const tName& n : {tName{"caf\xE9.txt", "caf\xC3\xA9.txt"}, tName{"\x80uro.txt", "\xE2\x82\xACuro.txt"}}) {
        // The file contains its own name on disk, so the content proves which file was opened.
        MakeFile(std::string("prog/") + n.onDisk, n.onDisk);
        tFile reader;
        ASSERT_TRUE(reader.mOpen(n.given, false)) << n.onDisk;
        EXPECT_EQ(Content(reader), n.onDisk);
        tFile writer;
        ASSERT_TRUE(writer.mCreate(n.given, false)) << n.onDisk;
        EXPECT_EQ(writer.mWrite("w", 1), 1);
        writer.mClose();
        EXPECT_EQ(ReadFile(std::string("work/") + n.onDisk), "w");
    }
}

TEST_F(FileIoTest, UpdateOfAMissingFileAnswersFalseAndTheNextWriteCreatesIt)
{
    tFile file;
    // False reports that the file is missing, yet the object keeps the name for the write below;
    // nothing is on disk until then.
    EXPECT_FALSE(file.mOpenForUpdate(T("new.txt")));
    EXPECT_FALSE(std::filesystem::exists(At("work/new.txt")));
    EXPECT_EQ(file.mWrite("made", 4), 4);
    file.mClose();
    EXPECT_EQ(ReadFile("work/new.txt"), "made");

    ASSERT_TRUE(file.mOpenForUpdate(T("new.txt")));
    EXPECT_EQ(file.mGetSize(), 4);
    // Writes land at the position, so appending needs this seek to the end, here 4.
    ASSERT_TRUE(file.mSeekFromEnd(0));
    EXPECT_EQ(file.mWrite("!", 1), 1);
    file.mClose();
    EXPECT_EQ(ReadFile("work/new.txt"), "made!") << "an update does not truncate";
}

TEST_F(FileIoTest, CreateByPathMakesTheFileWhereThePathPoints)
{
    MakeFolder("elsewhere");
    InitFileSearchPaths();
    tFile file;
    // Unlike a name, which is made in the current folder, a path keeps its own folder.
    ASSERT_TRUE(file.mCreate(SharedPath("elsewhere/made.bin"), false));
    EXPECT_TRUE(file.mWriteI32(int32_t{-2}));
    file.mClose();
    EXPECT_EQ(ReadFile("elsewhere/made.bin"), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_FALSE(file.mCreate(tPath(), false));
}

}  // namespace
