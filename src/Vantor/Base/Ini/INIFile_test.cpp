/*
 * Runs the INI code against real files in a temporary folder and compares both the answers and the
 * bytes left on disk. A typical test writes a text, opens it by its bare name, reads or sets keys
 * through a section, and releases the object, because the last release is what saves pending
 * changes. Open objects sit in a process-wide list and are shared by name, so a test must release
 * what it opened before the same name is opened with new text. Two file classes with failing
 * writes stand in for the normal one where a save has to fail.
 */
#include "Vantor/Base/Ini/INIFile.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/Ini/INIFileSimple.h"
#include "platform/testing/FileModeTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nTestFiles::WriteText;

// A basic file whose opens for writing fail.
class tReadOnlyFile : public tBasicFileCRTNamespace::tBasicFileCRT {
public:
    // Only opening for writing is overridden, so the INI text still loads normally and the failure
    // first appears at the save.
    bool mOpenWrite(const char*) override { return false; }
};
tBasicFile* MakeReadOnlyFile()
{
    return new tReadOnlyFile;
}

// A basic file that writes one byte less than asked.
class tShortWriteFile : public tBasicFileCRTNamespace::tBasicFileCRT {
public:
    // Returns the smaller count the base class really wrote, so a caller notices only if it
    // compares the result with what it asked for.
    uint32_t mWrite(const void* buffer, uint32_t count) override
    {
        // A count of 0 is answered apart, since count - 1 would wrap to 4294967295 in unsigned
        // arithmetic.
        return count ? tBasicFileCRT::mWrite(buffer, count - 1) : 0;
    }
};
tBasicFile* MakeShortWriteFile()
{
    return new tShortWriteFile;
}

class INIFileTest : public ::testing::Test {
protected:
    // Bare names such as "test.ini" resolve inside this test's own folder from here on, so the
    // tests can open by name and check the result under fTemp.
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }

    // Writes the text first, then opens it. A null factory leaves the choice of file class to
    // OpenINIFile. If an object of that name were still open, the caller would get that shared
    // object and not the text just written.
    tINIFile* Open(const std::string& text, const char* name = "test.ini", tBasicFileFactory factory = nullptr)
    {
        WriteText(fTemp / name, text);
        return OpenINIFile(name, factory);
    }

    // The names in the test's folder, sorted.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fTemp.Path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no specified order, so the names are sorted to make
        // the comparison with a fixed list stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    nPlatform::tTestFolder fTemp;
};

// Signed and unsigned reads go over the same lines, because the two accept different texts: "-7"
// and "+5" are numbers only to the signed read, 4294967295 only to the unsigned one.
TEST_F(INIFileTest, Numbers)
{
    tINIFile* ini = Open("[N]\n"
                         "comment=12 ;c\n"
                         "letter=12x\n"
                         "plus=+5\n"
                         "minus=-7\n"
                         "max=4294967295\n"
                         "over=4294967296\n"
                         "eleven=12345678901\n"
                         "ten=0000000012\n"
                         "empty=\n"
                         "blank=   \n"
                         "semi=;x\n"
                         "spaced = 7  \n"
                         "gap=7 8\n"
                         "smax=2147483647\n"
                         "smin=-2147483648\n"
                         "sunder=-2147483649\n"
                         "zero=-0\n"
                         "sign=-\n"
                         "nokey\n");
    ASSERT_NE(ini, nullptr);
    tINISection* s = ini->mGetSection("n", false);
    ASSERT_NE(s, nullptr);
    // No line holds 99, so getting it back means the text was refused or the key was not found.
    const uint32_t d = 99;
    // Expected results per key. The edges matter most: "eleven" would come out as 3755744309 if it
    // were cut to 32 bits, but must give the default; "semi" has only a comment after its "=" and
    // reads as 0, while "empty" and "blank" give the default; "-0" is refused by both reads.
    struct tCase {
        const char* fKey;
        uint32_t fUnsigned;
        uint32_t fSigned;
    } cases[] = {
        {"comment", 12, 12},
        {"letter", d, d},
        {"plus", d, 5},
        {"minus", d, static_cast<uint32_t>(-7)},
        {"max", 4294967295u, d},
        {"over", d, d},
        {"eleven", d, d},
        {"ten", 12, 12},
        {"empty", d, d},
        {"blank", d, d},
        {"semi", 0, 0},
        {"spaced", 7, 7},
        {"gap", d, d},
        {"smax", 2147483647u, 2147483647u},
        {"smin", d, 0x80000000u},
        {"sunder", d, d},
        {"zero", d, d},
        {"sign", d, d},
        {"nokey", d, d},
        {"absent", d, d},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(s->mGetULong(c.fKey, d), c.fUnsigned) << c.fKey;
        EXPECT_EQ(s->mGetLong(c.fKey, d), c.fSigned) << c.fKey;
    }
    EXPECT_EQ(ini->mRelease(), 0);
}

// A value ends at the first semicolon, and blanks before it stay: "abcdefghijk " counts 11 letters
// and one space, 12 in all.
TEST_F(INIFileTest, TextValues)
{
    tINIFile* ini = Open("[T]\nname=abcdefghijk ;comment\nplain=x;y\n");
    ASSERT_NE(ini, nullptr);
    tINISection* s = ini->mGetSection("T", false);
    char buffer[40];
    EXPECT_EQ(s->mGetText("name", "dflt", buffer, 32), 12u);
    EXPECT_STREQ(buffer, "abcdefghijk ");
    // Filled with a non-zero byte so that the zero found at buffer[3] must come from the call.
    // With size 3, three characters are copied and the terminator goes behind them, so a buffer
    // needs size + 1 bytes.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(s->mGetText("name", "dflt", buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
    // With no buffer and size 0 the call still answers the full length, which lets a caller
    // measure a value first.
    EXPECT_EQ(s->mGetText("name", nullptr, nullptr, 0), 12u);
    EXPECT_EQ(s->mGetText("plain", nullptr, buffer, 32), 1u);
    EXPECT_STREQ(buffer, "x");
    // The default text is cut at its semicolon just as a stored value is, leaving 8 characters.
    EXPECT_EQ(s->mGetText("absent", "fallback;rest", buffer, 32), 8u);
    EXPECT_STREQ(buffer, "fallback");
    // With the key absent and no default, the result is 0 and the buffer keeps its old content.
    std::strcpy(buffer, "kept");
    EXPECT_EQ(s->mGetText("absent", nullptr, buffer, 32), 0u);
    EXPECT_STREQ(buffer, "kept");
    ini->mRelease();
}

TEST_F(INIFileTest, SectionsAndKeysIgnoreCase)
{
    tINIFile* ini = Open("top=1\n"
                         "[ Spaced ]\n"
                         "v=2\n"
                         "[GRAPHICS] ; comment\n"
                         "Width=640\n"
                         "[Other] trailing text\n"
                         "key_x=3\n"
                         "key2=4\n");
    ASSERT_NE(ini, nullptr);
    // Blanks inside the brackets belong to the name, so the look-up must pass them too.
    EXPECT_EQ(ini->mGetSection(" spaced ", false)->mGetULong("v", 0), 2u);
    tINISection* graphics = ini->mGetSection("graphics", false);
    EXPECT_EQ(graphics->mGetULong("WIDTH", 0), 640u);
    // "[Other] trailing text" is an ordinary line of the section before it.
    EXPECT_EQ(graphics->mGetULong("key2", 0), 4u);
    // key matches "key_x=3" (an underscore ends the key) but that line has no "=" after it,
    // and it does not match "key2=4".
    EXPECT_EQ(graphics->mGetULong("key", 7), 7u);
    // Setting uses the looser key match as well: the line "key_x=3" is the one replaced, which is
    // why the saved text has "key=5" in its place and no "key_x".
    EXPECT_TRUE(graphics->mSetULong("key", 5));
    EXPECT_EQ(graphics->mGetULong("key", 7), 5u);
    EXPECT_EQ(graphics->mGetULong("key2", 0), 4u);
    // The unnamed section cannot be looked up; asking makes a new section.
    EXPECT_EQ(ini->mGetSection("", false)->mGetULong("top", 0), 0u);
    ini->mRelease();
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "test.ini"),
              "top=1\r\n[ Spaced ]\r\nv=2\r\n[GRAPHICS] ; comment\r\nWidth=640\r\n[Other] trailing text\r\n"
              "key=5\r\nkey2=4\r\n[]\r\n");
}

// The input mixes LF, CRLF and a lone CR; all three end a line when read, and all come out as
// CRLF.
TEST_F(INIFileTest, SavingWritesCrLfAndAppendsMissingKeysToTheirSection)
{
    tINIFile* ini = Open("; settings\n[A]\nx=1\n\n; end of A\n[B]\ny=2\r\nz=3\r");
    ASSERT_NE(ini, nullptr);
    tINISection* a = ini->mGetSection("a", false);
    // Stored as the text "-1". The unsigned read refuses the minus sign and gives its default 8,
    // while the signed read returns the same bits that were set.
    EXPECT_TRUE(a->mSetLong("new", static_cast<uint32_t>(-1)));
    EXPECT_EQ(a->mGetULong("new", 8), 8u);
    EXPECT_EQ(a->mGetLong("new", 8), static_cast<uint32_t>(-1));
    tINISection* b = ini->mGetSection("B", false);
    // The whole line is replaced, so the key takes the spelling of this call: "y=2" becomes
    // "Y=4000000000". That number is above 2147483647, so the signed read falls back to 8.
    EXPECT_TRUE(b->mSetULong("Y", 4000000000u));
    EXPECT_EQ(b->mGetLong("y", 8), 8u);
    // A semicolon is accepted and written as it stands, although a later read of the value would
    // stop in front of it.
    EXPECT_TRUE(b->mSetText("z", "a b ; c"));
    // Passing false still makes the missing section here; mFindSection is the call that makes
    // none.
    tINISection* c = ini->mGetSection("C", false);
    EXPECT_TRUE(c->mSetText("k", "v"));
    // Saving through one section writes the whole file, including the changes made in B and C. The
    // new key of A lands after its last line, the comment, and before "[B]".
    EXPECT_TRUE(a->mSave());
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "test.ini"),
              "; settings\r\n[A]\r\nx=1\r\n\r\n; end of A\r\nnew=-1\r\n[B]\r\nY=4000000000\r\nz=a b ; c\r\n"
              "[C]\r\nk=v\r\n");
    ini->mRelease();
}

// Matching ignores case and the blanks before "=", so "Password=a" and "password = b" both go,
// while "PasswordHint" and the same key in section T stay. The second removal finds nothing and
// answers false.
TEST_F(INIFileTest, RemovingAKeyDropsEveryLineOfItAndNothingElse)
{
    tINIFile* ini = Open("[S]\nPassword=a\nPasswordHint=h\n; note\npassword = b\n[T]\nPassword=c\n");
    tINISection* s = ini->mGetSection("s", false);
    EXPECT_TRUE(s->mRemoveKey("Password"));
    EXPECT_FALSE(s->mRemoveKey("Password"));
    EXPECT_FALSE(s->mRemoveKey(""));
    EXPECT_TRUE(s->mSave());
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "test.ini"), "[S]\r\nPasswordHint=h\r\n; note\r\n[T]\r\nPassword=c\r\n");
    ini->mRelease();
}

// A line break in a key or value would split into two lines at the next load, so the set is
// refused and the old value stays.
TEST_F(INIFileTest, LineBreaksInValuesAndNewKeysAreRefused)
{
    tINIFile* ini = Open("[S]\nk=1\n");
    tINISection* s = ini->mGetSection("S", false);
    EXPECT_FALSE(s->mSetText("k", "a\nb"));
    EXPECT_FALSE(s->mSetText("k", "a\rb"));
    EXPECT_FALSE(s->mSetText("new\nkey", "v"));
    EXPECT_FALSE(s->mSetULong("new\rkey", 1));
    EXPECT_FALSE(s->mSetText("k", nullptr));
    EXPECT_EQ(s->mGetULong("k", 0), 1u);
    ini->mRelease();
    // Nothing changed, so nothing was written: the LF line ends stay.
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "test.ini"), "[S]\nk=1\n");
}

TEST_F(INIFileTest, OneSharedObjectPerNameAndChangesSavedAtTheLastRelease)
{
    tINIFile* first = Open("[S]\nk=1\n", "Shared.ini");
    ASSERT_NE(first, nullptr);
    // Names are compared without case, so this open adds a reference to the existing object and
    // reads nothing anew.
    tINIFile* second = OpenINIFile("SHARED.INI", nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(static_cast<tINISimpleNamespace::tINIFileSimple*>(first)->mGetRefCount(), 2);
    EXPECT_TRUE(second->mGetSection("s", false)->mSetULong("k", 2));
    EXPECT_EQ(first->mGetSection("S", false)->mGetULong("k", 0), 2u);

    // A release that is not the last writes nothing; the change waits in memory until the count
    // reaches 0.
    EXPECT_EQ(second->mRelease(), 1);
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "Shared.ini"), "[S]\nk=1\n");
    EXPECT_EQ(first->mRelease(), 0);
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "Shared.ini"), "[S]\r\nk=2\r\n");
    // The last release also takes the object off the list of open files, so the next open has to
    // read the disk.
    EXPECT_EQ(tINISimpleNamespace::tINIFileSimple::First(), nullptr);

    // A fresh open reads the saved text.
    tINIFile* again = OpenINIFile("shared.ini", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->mGetSection("S", false)->mGetULong("k", 0), 2u);
    again->mRelease();
}

TEST_F(INIFileTest, MissingAndEmptyFiles)
{
    EXPECT_EQ(OpenINIFile("missing.ini", nullptr), nullptr);
    EXPECT_EQ(OpenINIFile(nullptr, nullptr), nullptr);
    // Failed opens must leave no object behind in the list.
    EXPECT_EQ(tINISimpleNamespace::tINIFileSimple::First(), nullptr);

    tINIFile* ini = Open("", "empty.ini");
    ASSERT_NE(ini, nullptr);
    tINISection* s = ini->mGetSection("New", true);
    ASSERT_NE(s, nullptr);
    // The section made above is found again under another case, at the same address.
    EXPECT_EQ(ini->mGetSection("NEW", false), s);
    EXPECT_EQ(s->mGetULong("k", 3), 3u);
    // Making a section is no change: nothing is written.
    EXPECT_EQ(ini->mRelease(), 0);
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "empty.ini"), "");
}

// mFindSection answers null for an absent or null name, and what it does find is the same section
// mGetSection returns, so changes made through it are saved.
TEST_F(INIFileTest, FindingASectionMakesNone)
{
    tINIFile* ini = Open("[S]\nk=1\n");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->mFindSection("s"), ini->mGetSection("S", false));
    EXPECT_EQ(ini->mFindSection("Absent"), nullptr);
    EXPECT_EQ(ini->mFindSection("Absent"), nullptr) << "the first look-up made nothing";
    EXPECT_EQ(ini->mFindSection(nullptr), nullptr);
    EXPECT_TRUE(ini->mFindSection("S")->mSetULong("k", 2));
    EXPECT_EQ(ini->mRelease(), 0);
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "test.ini"), "[S]\r\nk=2\r\n");
}

TEST_F(INIFileTest, AFailedSaveKeepsTheChangesPending)
{
    // Covers both ways to fail: the file cannot be opened for writing, or it opens but takes fewer
    // bytes than given.
    for (tBasicFileFactory factory : {MakeReadOnlyFile, MakeShortWriteFile}) {
        tINIFile* ini = Open("[S]\nk=1\n", "ro.ini", factory);
        ASSERT_NE(ini, nullptr);
        tINISection* s = ini->mGetSection("S", false);
        EXPECT_TRUE(s->mSave());  // unchanged: nothing to do
        EXPECT_TRUE(s->mSetULong("k", 2));
        EXPECT_FALSE(s->mSave());
        EXPECT_FALSE(ini->mSave());
        EXPECT_TRUE(static_cast<tINISimpleNamespace::tINIFileSimple*>(ini)->mIsDirty());
        // Takes the count to 2 and back to 1. The capture starts only afterwards, so the report
        // found below comes from the last release.
        ini->mAddRef();
        EXPECT_EQ(ini->mRelease(), 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ini->mRelease(), 0);
        // Without a debug part the report goes straight to the debugger output.
        EXPECT_NE(testing::internal::GetCapturedStderr().find("INI file ro.ini: changes could not be saved"),
                  std::string::npos);
        // Nothing of the failed save is left: the old file stands whole, alone.
        EXPECT_EQ(nPlatform::ReadFileText(fTemp / "ro.ini"), "[S]\nk=1\n");
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"ro.ini"});
    }
}

TEST_F(INIFileTest, ASaveReplacesTheFileWithItsPermissions)
{
    tINIFile* ini = Open("[S]\nk=1\n", "Mixed.ini");
    ASSERT_NE(ini, nullptr);
    nPlatform::tScopedFileMode mode(fTemp / "Mixed.ini", 0640);
    // The mode check after the save means something only if the file really had this mode before
    // it.
    ASSERT_TRUE(mode.mApplied());
    // A lone byte E9 is not valid UTF-8; it must reach the disk unchanged, with no conversion on
    // the way.
    EXPECT_TRUE(ini->mGetSection("s", false)->mSetText("name", "caf\xE9"));
    EXPECT_TRUE(ini->mSave());
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "Mixed.ini"), "[S]\r\nk=1\r\nname=caf\xE9\r\n");
    EXPECT_EQ(nPlatform::FileMode(fTemp / "Mixed.ini"), 0640u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Mixed.ini"});
    ini->mRelease();
}

TEST_F(INIFileTest, ChangesLostAtTheLastReleaseAreReportedOnATraceChannel)
{
    // Declared first and so destroyed last, after the debug part and the capture that are made
    // inside it.
    tPart::tRegistrySandbox sandbox;
    twDebugPart debug;
    tPart::mSelectAll();
    // With a debug part running, ReportUnsavedINIFile prints on its channel and does not go
    // straight to the debugger output.
    tPart::mStartAll();
    tDebugPart::tCaptureText capture;

    tINIFile* ini = Open("[S]\nk=1\n", "lost.ini", MakeReadOnlyFile);
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(ini->mGetSection("S", false)->mSetText("k", "2"));
    EXPECT_EQ(ini->mRelease(), 0);
    EXPECT_NE(capture.mText().find("INI file lost.ini: changes could not be saved\n"), std::string::npos)
        << capture.mText();

    // A save that works reports nothing.
    capture.mClear();
    ini = Open("[S]\nk=1\n", "kept.ini");
    EXPECT_TRUE(ini->mGetSection("S", false)->mSetText("k", "2"));
    EXPECT_EQ(ini->mRelease(), 0);
    EXPECT_EQ(capture.mText(), "");
    tPart::mStopAll();
}

}  // namespace

TEST_F(INIFileTest, OpenOrCreateMakesAMissingFileAtItsFirstSaveOnly)
{
    tINIFile* ini = OpenOrCreateINIFile("new.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->mFindSection("S"), nullptr);
    // Opening by another case finds the object although no such file is on disk yet, and adds a
    // reference, so two releases are needed.
    EXPECT_EQ(OpenINIFile("NEW.INI"), ini) << "the new object is the shared one";
    EXPECT_EQ(ini->mRelease(), 1);
    // Nothing set: nothing is written.
    EXPECT_EQ(ini->mRelease(), 0);
    EXPECT_TRUE(FolderNames().empty());

    ini = OpenOrCreateINIFile("new.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(ini->mGetSection("S", true)->mSetLong("k", 1));
    EXPECT_TRUE(ini->mSave());
    EXPECT_EQ(ini->mRelease(), 0);
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "new.ini"), "[S]\r\nk=1\r\n");

    // A file that is there is read as OpenINIFile reads it.
    ini = OpenOrCreateINIFile("new.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->mFindSection("s")->mGetLong("k", 0), 1u);
    ini->mRelease();
    EXPECT_EQ(OpenOrCreateINIFile(nullptr), nullptr);
}

TEST_F(INIFileTest, OpenOrCreateNeverStandsInForANameThatCannotBeRead)
{
    std::filesystem::create_directory(fTemp / "folder.ini");
    // Something of that name exists but cannot be read as a file. That differs from a missing
    // file, so no empty object is given out whose save would aim at the existing name.
    EXPECT_EQ(OpenOrCreateINIFile("folder.ini"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(fTemp / "folder.ini"));
    // Without its folder the name has nowhere to go: an object, whose save fails.
    tINIFile* ini = OpenOrCreateINIFile("absent/deeper.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(ini->mGetSection("S", true)->mSetLong("k", 1));
    EXPECT_FALSE(ini->mSave());
    // The last release tries the save again and reports the loss; capturing keeps that expected
    // line out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini->mRelease(), 0);
    testing::internal::GetCapturedStderr();
    // The failed saves made neither the file nor its missing folder.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"folder.ini"});
}
