#include "ui/UIClipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ClipboardText.h"

namespace {

class tFakeClipboard : public nPlatform::tClipboardSource {
public:
    bool GetText(std::string& utf8) override
    {
        utf8 = fText;
        return fHasText;
    }
    std::string fText;
    bool fHasText = true;
};

class UIClipboardTest : public testing::Test {
protected:
    void SetUp() override { nPlatform::SetClipboardSource(&fClipboard); }
    void TearDown() override { nPlatform::SetClipboardSource(nullptr); }
    tFakeClipboard fClipboard;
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
    fClipboard.fText = "caf\xc3\xa9\xe2\x82\xac";  // "café€"
    ASSERT_TRUE(GetClipboardText(fBuffer, 5));
    EXPECT_EQ(std::string(fBuffer), "caf\xe9\x80");
    fClipboard.fHasText = false;
    EXPECT_FALSE(GetClipboardText(fBuffer, 5));
}
