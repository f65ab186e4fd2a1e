/*
 * Checks C runtime files against real folders, and the name conversions against small tables. The
 * root is shared by the whole process and no test restores it, so a test whose result depends on
 * the root sets it first. Objects come from NewFile, which gives them an owner and makes an
 * unknown root known.
 */
#include "Vantor/Base/File/BasicFileCRT.h"

#include "Vantor/Base/File/FileTestSupport.h"
#include "platform/Folders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using nPlatform::tTestFolder;

std::unique_ptr<tBasicFile> NewFile()
{
    return std::unique_ptr<tBasicFile>(GetCrtFileSystem());
}

// Reads from the current position, so it gives the whole text only just after opening. The string
// is sized for the full file, then cut to the bytes that arrived.
std::string ReadAll(tBasicFile& file)
{
    std::string text(file.mSize(), '\0');
    text.resize(file.mRead(text.data(), static_cast<uint32_t>(text.size())));
    return text;
}

// Nothing is opened, so each call meets the null handle: counts and positions are 0 and seeks
// fail, while EOF is true, which would end a read loop, and closing still succeeds.
TEST(BasicFileCRT, AClosedFileAnswersWithoutTouchingTheRuntime)
{
    auto file = NewFile();
    ASSERT_TRUE(file);
    char buffer[4] = {};
    EXPECT_FALSE(file->mIsOpen());
    EXPECT_TRUE(file->mIsEOF());
    EXPECT_EQ(file->mRead(buffer, 4), 0u);
    EXPECT_EQ(file->mWrite(buffer, 4), 0u);
    EXPECT_EQ(file->mTell(), 0u);
    EXPECT_EQ(file->mSize(), 0u);
    EXPECT_FALSE(file->mSeek(0));
    EXPECT_FALSE(file->mSeekRelative(0));
    EXPECT_FALSE(file->mSeekFromEnd(0));
    EXPECT_TRUE(file->mClose());
}

TEST(BasicFileCRT, RootIsTheProgramFolderAndRelativeNamesOpenBeneathIt)
{
    // An earlier test may have left a root, and init would keep it.
    ShutdownCRTFileRoot();
    EXPECT_FALSE(IsCRTFileRootKnown());
    ASSERT_TRUE(InitCRTFileRoot(true));
    EXPECT_TRUE(IsCRTFileRootKnown());
    const std::string program = nPlatform::ProgramFolder();
    EXPECT_EQ(GetCRTFileRoot(), program);

    namespace fs = std::filesystem;
    const fs::path specs = fs::path(program) / "assets" / "specs";
    const fs::path list = specs / "shiplist.txt";
    // A list already in the program's folder is used as it is and left there; only one written
    // here is removed at the end.
    const bool made = !fs::exists(list);
    if (made)
        nTestFiles::WriteText(list.string(), "Name\tRace\n");
    const std::string expected = nPlatform::ReadFileText(list.string());

    for (const char* name : {"assets/specs/shiplist.txt", "assets\\specs\\shiplist.txt"}) {
        SCOPED_TRACE(name);
        auto file = NewFile();
        ASSERT_TRUE(file->mOpenRead(name));
        EXPECT_EQ(ReadAll(*file), expected);
    }
    EXPECT_EQ(RootedCRTFileName("assets\\specs\\shiplist.txt"), program + "/assets/specs/shiplist.txt");

    if (made) {
        // With an error code, remove reports failure instead of throwing, so a folder that holds
        // other files simply stays. The inner folder goes first, as its parent cannot be empty
        // before that.
        std::error_code ignored;
        fs::remove(list, ignored);
        fs::remove(specs, ignored);  // only when empty
        fs::remove(specs.parent_path(), ignored);
    }
}

TEST(BasicFileCRT, RootFromTheCurrentFolder)
{
    ShutdownCRTFileRoot();
    ASSERT_TRUE(InitCRTFileRoot(false));
    EXPECT_EQ(GetCRTFileRoot(), nPlatform::CurrentFolder());
    // A second init keeps the known root.
    SetCRTFileRootForTesting("/somewhere");
    // The argument true would pick the program's folder if the root were unknown, so the unchanged
    // text proves that init returned early.
    ASSERT_TRUE(InitCRTFileRoot(true));
    EXPECT_EQ(GetCRTFileRoot(), "/somewhere");
}

TEST(BasicFileCRT, RootedNamesStandAsTheyAre)
{
    SetCRTFileRootForTesting("/games/fleet");
    struct tCase {
        const char* fName;
        const char* fOpened;
    } cases[] = {
        {"/data/x.bin", "/data/x.bin"},
        {"D:\\data\\x.bin", "D:/data/x.bin"},
        {"D:/data/x.bin", "D:/data/x.bin"},
        {"D:data", "/games/fleet/D:data"},
        {"specs\\a.txt", "/games/fleet/specs/a.txt"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(RootedCRTFileName(c.fName), c.fOpened) << c.fName;
    EXPECT_EQ(RootedCRTFileName(nullptr), "");

    tTestFolder temp;
    // The root still names "/games/fleet", so this opens only if the absolute path bypasses it.
    const std::string absolute = temp / "abs.bin";
    nTestFiles::WriteText(absolute, "abc");
    auto file = NewFile();
    ASSERT_TRUE(file->mOpenRead(absolute.c_str()));
    EXPECT_EQ(ReadAll(*file), "abc");
}

TEST(BasicFileCRT, AJoinedNameOver511CharactersDoesNotOpen)
{
    tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    // Relative names whose joined path is 511 and 512 characters; both files exist.
    const size_t rootPart = temp.Path().size() + 1;
    // Splits the name into folders of 100 characters, because common file systems limit one
    // component to 255 bytes. A folder is added only while at least one character remains for the
    // file name. With rootPart 20 and joined 511, four folders take 404 characters and the file
    // name gets the last 87.
    auto makeName = [&](size_t joined) {
        std::string name;
        while (rootPart + name.size() + 101 < joined)
            name += std::string(100, 'd') + "/";
        name += std::string(joined - rootPart - name.size(), 'f');
        nTestFiles::WriteText(temp / name, "x");
        return name;
    };
    const std::string fits = makeName(511);
    const std::string tooLong = makeName(512);
    ASSERT_EQ(rootPart + fits.size(), 511u);
    ASSERT_EQ(rootPart + tooLong.size(), 512u);

    auto file = NewFile();
    EXPECT_TRUE(file->mOpenRead(fits.c_str()));
    // The object still holds the shorter file here; opening closes it before the length is
    // checked, hence the closed state expected next.
    EXPECT_FALSE(file->mOpenRead(tooLong.c_str()));
    EXPECT_FALSE(file->mIsOpen());
    // The same limit holds for a rooted name.
    EXPECT_TRUE(file->mOpenRead((temp / fits).c_str()));
    EXPECT_FALSE(file->mOpenRead((temp / tooLong).c_str()));
    // The length is refused before any stream is opened, so mode "wb" does not get to empty the
    // existing file.
    EXPECT_FALSE(file->mOpenWrite(tooLong.c_str()));
}

TEST(BasicFileCRT, ReadWriteSeekAndSize)
{
    tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    std::vector<uint8_t> bytes(100);
    // Each byte equals its offset, so a single byte read shows where the read began.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);

    std::filesystem::create_directories(temp / "Sub");
    auto file = NewFile();
    // '\' separates on every host, and an existing folder is matched without case.
    ASSERT_TRUE(file->mOpenWrite("sub\\data.bin"));
    EXPECT_EQ(file->mWrite(bytes.data(), 100), 100u);
    // Closing flushes the stream's buffer, without which the separate read below could miss the
    // data.
    EXPECT_TRUE(file->mClose());
    EXPECT_EQ(nPlatform::ReadFileAsBytes(temp / "Sub/data.bin"), bytes);

    ASSERT_TRUE(file->mOpenRead("SUB/DATA.BIN"));
    ASSERT_TRUE(file->mSeek(10));
    // Measuring the size moves to the end and back, so the position must still be 10 afterwards.
    EXPECT_EQ(file->mSize(), 100u);
    EXPECT_EQ(file->mTell(), 10u);
    uint8_t four[4];
    EXPECT_EQ(file->mRead(four, 4), 4u);
    EXPECT_EQ(four[0], 10);
    // Reading four bytes moved the position from 10 to 14, and -4 brings it back.
    EXPECT_TRUE(file->mSeekRelative(-4));
    EXPECT_EQ(file->mTell(), 10u);
    EXPECT_TRUE(file->mSeekFromEnd(-2));
    // The position is 98, two bytes before the end. The next read asks for four, gets two, and
    // only then is EOF reported.
    EXPECT_FALSE(file->mIsEOF());
    EXPECT_EQ(file->mRead(four, 4), 2u);  // short count at the end
    EXPECT_TRUE(file->mIsEOF());
    EXPECT_FALSE(file->mSeek(-1));

    // A folder is not a file.
    EXPECT_FALSE(file->mOpenRead("sub"));
    // An empty name joins to the root plus '/', which is again a folder.
    EXPECT_FALSE(file->mOpenRead(""));

    // A failed reopen leaves the object closed.
    EXPECT_FALSE(file->mOpenRead("missing.bin"));
    EXPECT_FALSE(file->mIsOpen());

    // Opening for writing truncates.
    ASSERT_TRUE(file->mOpenWrite("sub/data.bin"));
    EXPECT_TRUE(file->mClose());
    // Nothing was written between opening and closing, so the 100 earlier bytes can only have gone
    // through the open itself.
    EXPECT_TRUE(nPlatform::ReadFileAsBytes(temp / "Sub/data.bin").empty());
}

TEST(BasicFileCRT, AsyncReadCompletesAtOnceWithNothing)
{
    struct tProbe {
        int fCalls = 0;
        // Starts at a value other than 0, so that the 0 expected later must come from the
        // callback.
        uint32_t fResult = 99;
    } probe;
    // Without captures the lambda converts to a plain function pointer, so the probe has to travel
    // through context.
    auto done = [](void* context, uint32_t result) {
        auto* p = static_cast<tProbe*>(context);
        ++p->fCalls;
        p->fResult = result;
    };
    auto file = NewFile();
    char buffer[8];
    EXPECT_FALSE(file->mReadAsync(buffer, 8, done, &probe));
    EXPECT_EQ(probe.fCalls, 1);
    EXPECT_EQ(probe.fResult, 0u);
    // A null callback is allowed; the answer is still false.
    EXPECT_FALSE(file->mReadAsync(buffer, 8, nullptr, nullptr));
}

TEST(BasicFileCRT, SlashConversions)
{
    struct tCase {
        const char* fIn;
        const char* fForward;
    } cases[] = {
        {"C:\\Games\\Fleet\\", "C:/Games/Fleet"},
        {"C:\\", "C:"},
        {"a//", "a/"},  // only one trailing '/' goes
        {"", ""},
    };
    for (const tCase& c : cases) {
        std::string text = c.fIn;
        ConvertToForwardSlashes(text.data());
        // Compared as a C string, because the conversion ends the text with a NUL without changing
        // the size of the std::string.
        EXPECT_STREQ(text.c_str(), c.fForward) << c.fIn;
    }
    std::string back = "a/b/c/";
    ConvertToBackslashes(back.data());
    // Unlike the forward conversion, this one keeps the trailing separator, so the length is
    // unchanged and whole strings can be compared.
    EXPECT_EQ(back, "a\\b\\c\\");
    ConvertToForwardSlashes(nullptr);
    ConvertToBackslashes(nullptr);
}

}  // namespace
