/*
 * Checks the description reader against small save games written to a test folder. SaveGame builds
 * the bytes, with a length word that need not match the text, Write stores them, and Read calls
 * the reader and watches the byte after the buffer. The table of cases covers accepted files and
 * cut texts; the two plain tests cover refusals and missing arguments.
 */
#include "states/SaveGameTitle.h"

#include "common/Debug/Exception.h"
#include "platform/LittleEndian.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// length is given apart from text so that a test can state a false one, and cut drops bytes from
// the end. SaveGame("Orbit", 1, 5, 2) is 4 + 5 + 4 - 2 = 11 bytes.
std::string SaveGame(const std::string& text, uint32_t version, uint32_t length, size_t cut = 0)
{
    std::string bytes(4, '\0');
    nPlatform::PutLittleEndian(reinterpret_cast<uint8_t*>(bytes.data()), length);
    bytes += text;
    std::string tail(4, '\0');
    nPlatform::PutLittleEndian(reinterpret_cast<uint8_t*>(tail.data()), version);
    bytes += tail;
    return bytes.substr(0, bytes.size() - cut);
}

class SaveGameTitleTest : public testing::Test {
protected:
    std::string Write(const std::string& bytes)
    {
        const std::string path = fFolder / "game.sav";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to the reader. Writing again replaces the former
        // content.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Read(const std::string& bytes, uint32_t size)
    {
        // One byte more than the reader is told of; it must still hold X afterwards.
        std::vector<char> buffer(size + 1, 'X');
        ReadSaveGameTitle(Write(bytes).c_str(), buffer.data(), size);
        EXPECT_EQ(buffer[size], 'X') << "nothing written past the buffer";
        return buffer.data();
    }
    nPlatform::tTestFolder fFolder;
};

struct tCase {
    const char* fName;
    const char* fText;
    uint32_t fVersion;
    uint32_t fSize;
    const char* fExpected;
};

class SaveGameTitleCaseTest : public SaveGameTitleTest, public testing::WithParamInterface<tCase> {};

TEST_P(SaveGameTitleCaseTest, ReadsTheDescription)
{
    const tCase& c = GetParam();
    const std::string text = c.fText;
    EXPECT_EQ(Read(SaveGame(text, c.fVersion, static_cast<uint32_t>(text.size())), c.fSize), c.fExpected);
}

// The two cut cases have 18 characters and size 7, so 6 characters remain, of the text in one and
// of the message in the other.
INSTANTIATE_TEST_SUITE_P(Cases, SaveGameTitleCaseTest,
                         testing::Values(tCase{"Version1", "Second mission", 1, 64, "Second mission"},
                                         tCase{"Version2", "Orbit", 2, 64, "Orbit"},
                                         tCase{"Version3", "Orbit", 3, 64, "Incompatible save game"},
                                         tCase{"CutToSizeMinusOneVersionStillRead", "A long description", 2, 7,
                                               "A long"},
                                         tCase{"CutAndIncompatible", "A long description", 0, 7, "Incomp"},
                                         tCase{"EmptyText", "", 1, 8, ""}),
                         [](const testing::TestParamInfo<tCase>& info) { return std::string(info.param.fName); });

TEST_F(SaveGameTitleTest, ALengthPastTheEndOrACutFileIsRefused)
{
    char buffer[32] = "stale";
    EXPECT_THROW(ReadSaveGameTitle(Write(SaveGame("Orbit", 1, 0xFFFFFFF0u)).c_str(), buffer, sizeof buffer),
                 nException::tBaseException);
    EXPECT_STREQ(buffer, "");
    // The file has 13 bytes, which leaves 13 - 8 = 5 for the text, so 6 is the smallest length
    // refused.
    EXPECT_THROW(ReadSaveGameTitle(Write(SaveGame("Orbit", 1, 6)).c_str(), buffer, sizeof buffer),
                 nException::tBaseException);
    EXPECT_THROW(ReadSaveGameTitle(Write(SaveGame("Orbit", 1, 5, 2)).c_str(), buffer, sizeof buffer),
                 nException::tBaseException);
    // A single byte is too short even for the length word.
    EXPECT_THROW(ReadSaveGameTitle(Write("\x02").c_str(), buffer, sizeof buffer), nException::tBaseException);
}

TEST_F(SaveGameTitleTest, MissingOrEmptyFilesThrowAndNoNameOnlyClears)
{
    char buffer[8] = "stale";
    EXPECT_THROW(ReadSaveGameTitle((fFolder / "absent.sav").c_str(), buffer, sizeof buffer),
                 nException::tBaseException);
    EXPECT_THROW(ReadSaveGameTitle(Write("").c_str(), buffer, sizeof buffer), nException::tBaseException);
    // The calls above have emptied the buffer, so it is filled again to make the clearing visible.
    std::strcpy(buffer, "stale");
    ReadSaveGameTitle(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    // Without a buffer the reader returns before it opens anything, so the absent file does not
    // throw.
    ReadSaveGameTitle("whatever", nullptr, 8);
}

}  // namespace
