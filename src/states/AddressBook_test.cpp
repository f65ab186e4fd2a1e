/*
 * Runs the address book against a real settings file in a test folder, so that the text format and
 * the reader are tested together. Open writes the file and loads it into the settings object, and
 * Get reads single keys back past the address book's own code. The last two tests need no file, as
 * they check the pure row functions.
 */
#include "states/AddressBook.h"

#include "app/INIMgr.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AddressBookTest : public ::testing::Test {
protected:
    // Can be called again within a test: the file is replaced and opened anew. A failed assertion
    // here ends only this helper, not the test that called it.
    void Open(const std::string& text)
    {
        fFolder.Write("VQX.INI", text);
        ASSERT_NE(fSettings.mOpen((fFolder / "VQX.INI").c_str()), nullptr);
    }
    std::string Get(const char* key)
    {
        // The buffer is larger than the longest row, so Get does not cut one, and "(none)" tells a
        // missing key from an empty one.
        char buffer[600] = {};
        fSettings.mGetString("IPAddress", key, "(none)", buffer, sizeof buffer - 1);
        return buffer;
    }
    nPlatform::tTestFolder fFolder;
    tINIMgr fSettings;
};

TEST_F(AddressBookTest, TheSaveWritesTheOtherRowsLastFirstThenTheSelectedOne)
{
    Open("[IPAddress]\r\n");
    ASSERT_TRUE(nAddressBook::Save(fSettings, "IPAddress", {"A", "B", "C"}, 1));
    EXPECT_EQ(Get("NumOfEntries"), "3");
    EXPECT_EQ(Get("Entry#0"), "C");
    EXPECT_EQ(Get("Entry#1"), "A");
    EXPECT_EQ(Get("Entry#2"), "B");
    // Loading does not undo the save order: the selected row B comes back last.
    const nAddressBook::tBook book = nAddressBook::Load(fSettings, "IPAddress", nullptr);
    EXPECT_TRUE(book.fReadable);
    EXPECT_EQ(book.fRows, (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(AddressBookTest, AnEmptySectionShowsTheDefaultRowAlone)
{
    Open("[Network]\r\nPlayerName=Kim\r\n");
    const std::string lan = "Local network";
    // The section is missing, so the count reads as blank and therefore as 0. The book is readable
    // and merely empty, which is when the default is used.
    EXPECT_EQ(nAddressBook::Load(fSettings, "IPAddress", &lan).fRows, std::vector<std::string>{lan});
    EXPECT_TRUE(nAddressBook::Load(fSettings, "IPAddress", nullptr).fRows.empty());
}

TEST_F(AddressBookTest, ALongRowIsReadAndWrittenBackWhole)
{
    // The name and separator are 20 characters and the address 40.
    const std::string row = "Office of the fleet$" + std::string(40, '7');
    ASSERT_EQ(row.size(), 60u);
    Open("[IPAddress]\r\nNumOfEntries=1\r\nEntry#0=" + row + "\r\n");
    const nAddressBook::tBook book = nAddressBook::Load(fSettings, "IPAddress", nullptr);
    ASSERT_EQ(book.fRows, std::vector<std::string>{row});
    // Row 0 is both the only and the selected row, so it is written by the step after the loop.
    ASSERT_TRUE(nAddressBook::Save(fSettings, "IPAddress", book.fRows, 0));
    EXPECT_EQ(Get("Entry#0"), row);
}

TEST_F(AddressBookTest, ASectionThatDoesNotReadIsNotReadable)
{
    // In order: no digits at all, a sign that an unsigned count does not take, one above
    // kMaxEntries, and a number that overflows 32 bits.
    const struct {
        const char* fSection;
    } kCases[] = {
        {"NumOfEntries=lots\r\nEntry#0=A\r\n"},
        {"NumOfEntries=-1\r\n"},
        {"NumOfEntries=1001\r\n"},
        {"NumOfEntries=99999999999999999999\r\n"},
    };
    const std::string lan = "LAN";
    for (const auto& c : kCases) {
        Open(std::string("[IPAddress]\r\n") + c.fSection);
        const nAddressBook::tBook book = nAddressBook::Load(fSettings, "IPAddress", &lan);
        EXPECT_FALSE(book.fReadable) << c.fSection;
        // The default is given for an unreadable section too, so the rows alone do not show the
        // failure.
        EXPECT_EQ(book.fRows, std::vector<std::string>{lan}) << c.fSection;
    }
    // Here the count is good and the row, at 500 characters, is one too long.
    Open("[IPAddress]\r\nNumOfEntries=1\r\nEntry#0=" + std::string(nAddressBook::kMaxEntryLength + 1, 'x') + "\r\n");
    EXPECT_FALSE(nAddressBook::Load(fSettings, "IPAddress", nullptr).fReadable);
}

TEST(AddressOf, TheAddressIsAfterTheFirstSeparator)
{
    EXPECT_EQ(nAddressBook::AddressOf("Office$10.0.0.5"), "10.0.0.5");
    EXPECT_EQ(nAddressBook::AddressOf("10.0.0.7"), "10.0.0.7");
    EXPECT_EQ(nAddressBook::AddressOf("Office$"), "");
    EXPECT_EQ(nAddressBook::AddressOf("A$b$c"), "b$c");
    EXPECT_EQ(nAddressBook::Entry("Office", "10.0.0.5"), "Office$10.0.0.5");
}

TEST(IsStorableRow, LineBreaksCommentsAndOverlongRowsAreRefused)
{
    EXPECT_TRUE(nAddressBook::IsStorableRow("Office$10.0.0.5"));
    // Stored as it is, the line break would begin a second key line in the settings file.
    EXPECT_FALSE(nAddressBook::IsStorableRow("Office$10.0.0.5\r\nEntry#9=x"));
    EXPECT_FALSE(nAddressBook::IsStorableRow("Office;x$1"));
    EXPECT_FALSE(nAddressBook::IsStorableRow(std::string(nAddressBook::kMaxEntryLength + 1, 'a')));
}

}  // namespace
