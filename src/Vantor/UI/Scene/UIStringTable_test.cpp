/*
 * Checks the string table against small files written in the big-endian form the loader reads. The
 * fixture writes files, loads them into its own table, and the tests compare ids, texts, thrown
 * errors and trace output, with texts narrowed back to plain bytes. Ids come from a counter that
 * runs on through the whole process, so the tests compare against the first id they receive and
 * not against fixed numbers.
 */
#include "Vantor/UI/Scene/UIStringTable.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

#include <gtest/gtest.h>
#include <string>

namespace nUIStringTableTest {

namespace {

// Narrow text as UTF-16BE bytes.
std::string BigEndian(const std::string& text)
{
    std::string bytes;
    // A zero high byte goes before each character, so "A" becomes 0x00 0x41; this suits only
    // characters below 256.
    for (char c : text) {
        bytes += '\0';
        bytes += c;
    }
    return bytes;
}

std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

class UIStringTableTest : public nFileInterfaceTest::FileTest {
protected:
    void TearDown() override
    {
        // The installed pointer is process-wide and fTable dies with the fixture, so it is cleared
        // here before a later test could read it.
        tUIStringTable::Install(nullptr);
        FileTest::TearDown();
    }

    void Write(const std::string& name, const std::string& text) { MakeFile("prog/" + name, BigEndian(text)); }

    tUIStringTable fTable;
};

TEST_F(UIStringTableTest, TagsTakeConsecutiveIdsAndKeepTheirTexts)
{
    // The comment holds no bar, so the search for the first tag passes over it; one entry ends in
    // both line-end characters and the other in a line feed alone.
    Write("ux5.txt", "; comment\r\n|A|one\r\n|B|two\n");
    fTable.mLoad("ux5.txt", false);
    const uint32_t a = fTable.mGetStringId("A");
    ASSERT_NE(a, 0u);
    EXPECT_EQ(fTable.mGetStringId("B"), a + 1);
    EXPECT_EQ(Narrow(fTable.mGetString(a)), "one");
    EXPECT_EQ(Narrow(fTable.mGetString(a + 1)), "two");
    EXPECT_EQ(fTable.mGetStringId("C"), 0u);
    EXPECT_EQ(Narrow(fTable.mGetString(0)), "???");
    EXPECT_EQ(Narrow(fTable.mGetString(a + 2)), "???");

    tUIStringTable::Install(&fTable);
    EXPECT_EQ(Narrow(UIString("B")), "two");
    EXPECT_EQ(Narrow(UIString("C")), "???");
    EXPECT_EQ(Narrow(tX5EngineErr::FromKey("A").mGetMessage()), "one");
}

TEST_F(UIStringTableTest, NamesOnlyRegistersTagsAndStoresEmptyTexts)
{
    Write("names.txt", "|A|one\r\n|B|two\r\n");
    fTable.mLoad("names.txt", true);
    const uint32_t a = fTable.mGetStringId("A");
    ASSERT_NE(a, 0u);
    EXPECT_EQ(fTable.mGetStringId("B"), a + 1);
    EXPECT_EQ(fTable.mGetString(a).mLength(), 0);
    EXPECT_EQ(fTable.mGetString(a + 1).mLength(), 0);

    // A later file's texts still sit at their own ids.
    Write("more.txt", "|C|three\r\n");
    // Loading again into the same table adds to it: both names-only tags used up ids, so C gets a
    // + 2.
    fTable.mLoad("more.txt", false);
    EXPECT_EQ(fTable.mGetStringId("C"), a + 2);
    EXPECT_EQ(Narrow(fTable.mGetString(a + 2)), "three");
}

TEST_F(UIStringTableTest, AnEmptyTagRegistersOneSpace)
{
    Write("ux5.txt", "||blank\r\n");
    fTable.mLoad("ux5.txt", false);
    const uint32_t id = fTable.mGetStringId(" ");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Narrow(fTable.mGetString(id)), "blank");
}

// A debug part registered before the fixture starts the parts, so that trace text
// reaches the capture.
class UIStringTraceTest : public UIStringTableTest {
protected:
    twDebugPart fDebug;
};

TEST_F(UIStringTraceTest, ALongTextIsTruncatedWithTwoWarnings)
{
    tDebugPart::tCaptureText capture;

    // The loader keeps 2047 of the 3000 characters; the other 953 hold no bar and are skipped on
    // the way to NEXT. The 4094 in the warning is 2047 characters at two bytes each.
    Write("ux5.txt", "|LONG|" + std::string(3000, 'x') + "\r\n|NEXT|after\r\n");
    fTable.mLoad("ux5.txt", false);
    const uint32_t id = fTable.mGetStringId("LONG");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Narrow(fTable.mGetString(id)), std::string(2047, 'x'));
    EXPECT_EQ(Narrow(fTable.mGetString(fTable.mGetStringId("NEXT"))), "after");
    const std::string text = capture.mText();
    EXPECT_NE(text.find("WARNING!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("String for tag LONG is greater than 4094 bytes.  It will be truncated!\n"), std::string::npos)
        << text;
}

TEST_F(UIStringTableTest, ATagOf2048CharactersIsRefusedAndOf2047Accepted)
{
    // With its closing bar this tag takes exactly 2048 reads, the most the loader allows.
    Write("ok.txt", "|" + std::string(2047, 't') + "|fits\r\n");
    fTable.mLoad("ok.txt", false);
    EXPECT_EQ(Narrow(fTable.mGetString(fTable.mGetStringId(std::string(2047, 't')))), "fits");

    Write("big.txt", "|" + std::string(2048, 't') + "|text\r\n");
    try {
        fTable.mLoad("big.txt", false);
        ADD_FAILURE() << "no error";
    } catch (const tX5EngineErr& error) {
        EXPECT_EQ(Narrow(error.mGetMessage()), "String tag entry too big.  Possible buffer overrun.");
    }
}

TEST_F(UIStringTableTest, AMissingOrCutFileLeavesLookupsUnknown)
{
    fTable.mLoad("absent.txt", false);
    tUIStringTable::Install(&fTable);
    EXPECT_EQ(Narrow(UIString("A")), "???");

    // The file ends before the second tag is closed, so A stays registered and the partial tag
    // does not.
    Write("cut.txt", "|A|one\r\n|UNFINISH");
    fTable.mLoad("cut.txt", false);
    EXPECT_NE(fTable.mGetStringId("A"), 0u);
    EXPECT_EQ(fTable.mGetStringId("UNFINISH"), 0u);
}

}  // namespace

}  // namespace nUIStringTableTest
