/*
 * Checks the clipboard functions against a fake source that holds UTF-8 in memory. The fixture
 * installs the fake before each test and takes it out afterwards. The caller's side has one byte
 * per character, so the expectations also show the conversion both ways.
 */
#include "ui/UIClipboard.h"

#include "platform/ClipboardText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class tFakeClipboard : public nPlatform::tClipboardSource {
public:
    bool GetText(std::string& utf8) override
    {
        utf8 = fText;
        return fHasText;
    }
    bool SetText(const std::string& utf8) override
    {
        fText = utf8;
        fHasText = true;
        ++fSets;
        return true;
    }
    std::string fText;
    int fSets = 0;
    bool fHasText = true;
};

class UIClipboardTest : public testing::Test {
protected:
    void SetUp() override { nPlatform::SetClipboardSource(&fClipboard); }
    // The fake is a member of the fixture, so the pointer to it must be withdrawn before the
    // fixture goes.
    void TearDown() override { nPlatform::SetClipboardSource(nullptr); }
    tFakeClipboard fClipboard;
    // Room for five characters and the zero; the x fill shows whether a refused read wrote
    // anything.
    char fBuffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
};

}  // namespace

TEST_F(UIClipboardTest, ATextLongerThanTheMaximumIsRefusedAndTheBufferUntouched)
{
    fClipboard.fText = "sixsix";
    EXPECT_FALSE(GetClipboardText(fBuffer, 5));
    EXPECT_EQ(std::string(fBuffer, 6), "xxxxxx");
}

TEST_F(UIClipboardTest, ATextOfTheMaximumIsCopiedWithItsZeroIn8BitText)
{
    // Eight bytes of UTF-8 but five characters: the maximum of 5 counts characters after the
    // conversion.
    fClipboard.fText = "caf\xc3\xa9\xe2\x82\xac";  // "café€"
    ASSERT_TRUE(GetClipboardText(fBuffer, 5));
    EXPECT_EQ(std::string(fBuffer), "caf\xe9\x80");
    fClipboard.fHasText = false;
    EXPECT_FALSE(GetClipboardText(fBuffer, 5));
}

TEST_F(UIClipboardTest, SetTextReplacesTheClipboardAndRoundTripsThe8BitText)
{
    fClipboard.fText = "old";
    SetClipboardText("a\x81");
    EXPECT_EQ(fClipboard.fText, "a?") << "0x81 has no character";
    SetClipboardText("caf\xe9\x80");
    EXPECT_EQ(fClipboard.fText, "caf\xc3\xa9\xe2\x82\xac");
    ASSERT_TRUE(GetClipboardText(fBuffer, 5));
    EXPECT_EQ(std::string(fBuffer), "caf\xe9\x80");
    SetClipboardText(nullptr);
    // Three calls but two sets: the null text does not reach the source.
    EXPECT_EQ(fClipboard.fSets, 2);
}
