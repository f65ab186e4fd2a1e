/*
 * Exercises tStrMgrCore through real files: the record grammar, grouping, error answers of lenient
 * and strict tables, block boundaries and random choice. The fixture writes a sample text as
 * 16-bit units into a temporary folder and loads it from there by relative path, so the file
 * reader is tested along with the parser.
 */
#include "Vantor/Base/StrMgr/StrMgrCore.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "platform/CrtRand.h"

#include <gtest/gtest.h>

namespace {

class StrMgrCoreTest : public ::testing::Test {
protected:
    // mLoadFile gets a bare file name, so the file system's root must point at the temporary
    // folder before a test loads anything.
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }

    bool Load(tStrMgrCore& table, const std::u16string& text, bool bigEndian = false)
    {
        nTestFiles::WriteUtf16(fTemp / "strings.txt", text, bigEndian);
        return table.mLoadFile("strings.txt", bigEndian);
    }

    nPlatform::tTestFolder fTemp;
};

bool Is(const tString& s, const char16_t* text)
{
    return s == tString(text);
}

TEST_F(StrMgrCoreTest, RecordsBecomeEntriesAndGroups)
{
    tStrMgrCore table;
    ASSERT_TRUE(Load(table, u"|hello|Hello there\r\n||Hi\r\n|bye|Goodbye"));
    ASSERT_EQ(table.mGetEntryCount(), 3);
    EXPECT_EQ(table.mGetIndex("hello"), 1);
    EXPECT_EQ(table.mGetIndex("bye"), 3);
    EXPECT_EQ(table.mGetIndex(tString("bye")), 3);
    EXPECT_EQ(table.mGetIndex("missing"), 0);
    EXPECT_EQ(table.mGetIndex(""), 0);
    EXPECT_TRUE(Is(table.mGetString(1), u"Hello there"));
    EXPECT_TRUE(Is(table.mGetString(2), u"Hi"));
    EXPECT_TRUE(Is(table.mGetString("bye"), u"Goodbye"));
    EXPECT_EQ(table.mGetVariantCount("hello"), 2);
    // Entry 2 belongs to the group of "hello" but does not start it, so it has no count of its
    // own.
    EXPECT_EQ(table.mGetVariantCount(2), 0);
    EXPECT_EQ(table.mGetVariantCount(3), 1);
    EXPECT_TRUE(Is(table.mGetVariant("hello", 1), u"Hi"));
    EXPECT_TRUE(table.mIsVariant("hello", 1));
    EXPECT_FALSE(table.mIsVariant("hello", 2));
    EXPECT_TRUE(table.mContainsText("hello", tString(u"Hi")));
    EXPECT_FALSE(table.mContainsText("hello", tString(u"Goodbye")));
    EXPECT_FALSE(table.mContainsText(9, tString(u"Hi")));
}

TEST_F(StrMgrCoreTest, MissingEntriesAnswerQuestionMarks)
{
    tStrMgrCore table;
    ASSERT_TRUE(Load(table, u"|a|first\n||second\n|b|third\n"));
    // The table holds groups of 2 and 1 entries, so indexes 0, 4 and -1 fall outside 1 to 3, and n
    // 2 or -1 falls outside the first group. Keeping addresses works because the calls return
    // references to lasting texts, not temporaries.
    for (const tString* s :
         {&table.mGetString(0), &table.mGetString(4), &table.mGetString(-1), &table.mGetString("nope"),
          &table.mGetVariant(1, 2), &table.mGetVariant(1, -1), &table.mGetVariant(0, 0), &table.mGetRandomVariant(5)})
        EXPECT_TRUE(Is(*s, u"???"));
    // Variant 2 of the first group would be the next group's first entry: refused.
    EXPECT_TRUE(Is(table.mGetVariant(3, 0), u"third"));
    EXPECT_FALSE(table.mIsVariant(9, 0));
}

TEST_F(StrMgrCoreTest, StrictTablesThrowTheirErrorCodes)
{
    tStrMgrCore table(true);
    ASSERT_TRUE(Load(table, u"|a|first\n||second\n"));
    // Gives -1 when nothing is thrown, a value outside the codes 0 to 2; any other exception type
    // passes through and fails the test.
    auto code = [](auto&& call) {
        try {
            call();
        } catch (tStrMgrCore::eStrManagerErr e) {
            return static_cast<int>(e);
        }
        return -1;
    };
    EXPECT_EQ(code([&] { table.mGetIndex("unknown"); }), tStrMgrCore::kUnknownTag);
    EXPECT_EQ(code([&] { table.mGetString("unknown"); }), tStrMgrCore::kUnknownTag);
    EXPECT_EQ(code([&] { table.mGetVariant(1, 2); }), tStrMgrCore::kBadVariant);
    EXPECT_EQ(code([&] { table.mIsVariant(1, -1); }), tStrMgrCore::kBadVariant);
    EXPECT_EQ(code([&] { table.mGetString(3); }), tStrMgrCore::kBadIndex);
    // The index is checked before n, so index 0 reports kBadIndex although n 0 would also be
    // outside an empty group.
    EXPECT_EQ(code([&] { table.mGetVariant(0, 0); }), tStrMgrCore::kBadIndex);
    EXPECT_EQ(code([&] { table.mIsVariant(7, 0); }), tStrMgrCore::kBadIndex);
    EXPECT_EQ(code([&] { table.mContainsText(7, tString("x")); }), tStrMgrCore::kBadIndex);
    EXPECT_EQ(code([&] { table.mGetRandomVariant(0); }), tStrMgrCore::kBadIndex);
    EXPECT_EQ(code([&] { table.mGetIndex(""); }), -1);  // an empty tag is simply 0
    EXPECT_EQ(code([&] { table.mGetVariant(1, 1); }), -1);
}

TEST_F(StrMgrCoreTest, TextBetweenRecordsIsSkipped)
{
    tStrMgrCore table;
    // A byte-order mark, blank lines, a comment, and a line without an opening bar: its
    // text "tag" is skipped and "text" becomes the tag of a record ending at the next bar.
    std::u16string file = u"\uFEFF\r\n\r\n; a comment\r\n|one|Uno | with bar\r\ntag|text\r\n|two|Dos";
    ASSERT_TRUE(Load(table, file));
    ASSERT_EQ(table.mGetEntryCount(), 2);
    // A tag ends at the next bar but a text only at a line end, so the bar inside this one is
    // kept.
    EXPECT_TRUE(Is(table.mGetString("one"), u"Uno | with bar"));
    // Nothing but a bar ends a tag, so the line break becomes part of this one, and what follows
    // that bar is read as text.
    EXPECT_EQ(table.mGetIndex(tString(u"text\r\n")), 2);
    EXPECT_TRUE(Is(table.mGetString(2), u"two|Dos"));
    EXPECT_EQ(table.mGetIndex("two"), 0);
}

TEST_F(StrMgrCoreTest, TagsKeep128UnitsAndTheLastRecordOfATagWins)
{
    const std::u16string tag128(128, u'k');
    tStrMgrCore table;
    ASSERT_TRUE(Load(table, u"|" + tag128 + u"xy|long\n|dup|first\n|dup|second\n"));
    EXPECT_EQ(table.mGetIndex(tString(tag128.c_str())), 1);
    // The stored tag was cut from 130 to 128 units, but a look-up compares the whole tag it is
    // given, so the long form is not found.
    EXPECT_EQ(table.mGetIndex(tString((tag128 + u"xy").c_str())), 0);
    EXPECT_EQ(table.mGetIndex("dup"), 3);
    EXPECT_TRUE(Is(table.mGetString(2), u"first"));
}

TEST_F(StrMgrCoreTest, EndsAtFFFFAndKeepsACutOffText)
{
    tStrMgrCore table;
    // The unit 0xFFFF stops the reader for good, so the record after it is not seen although it is
    // well formed.
    ASSERT_TRUE(Load(table, u"|a|alpha\n|b|beta\n\uFFFF|c|gamma\n"));
    EXPECT_EQ(table.mGetEntryCount(), 2);
    EXPECT_EQ(table.mGetIndex("c"), 0);

    tStrMgrCore cut;
    ASSERT_TRUE(Load(cut, u"|a|alpha\n|b|be"));
    EXPECT_TRUE(Is(cut.mGetString("b"), u"be"));
    tStrMgrCore dropped;
    // Without a closing bar the tag never becomes a record, unlike the text cut short above.
    ASSERT_TRUE(Load(dropped, u"|a|alpha\n|unfinished"));
    EXPECT_EQ(dropped.mGetEntryCount(), 1);

    // A trailing odd byte is ignored.
    std::vector<uint8_t> bytes = nTestFiles::Utf16Bytes(u"|a|x");
    bytes.push_back('y');
    nTestFiles::WriteBytes(fTemp / "odd.txt", bytes);
    tStrMgrCore odd;
    ASSERT_TRUE(odd.mLoadFile("odd.txt", false));
    EXPECT_TRUE(Is(odd.mGetString("a"), u"x"));
}

TEST_F(StrMgrCoreTest, LoadsAppendAcrossBlocksAndClearStartsAgain)
{
    // Records that straddle the 2,048-byte blocks of the reader.
    std::u16string text;
    for (int i = 0; i < 200; ++i) {
        std::string line = "|t" + std::to_string(i) + "|value " + std::to_string(i) + "\r\n";
        text += std::u16string(line.begin(), line.end());
    }
    tStrMgrCore table;
    // The generated records come to 3,180 units and the orphan line adds 9, which makes 6,378
    // bytes and so takes at least four blocks.
    ASSERT_TRUE(Load(table, u"||orphan\n" + text));
    ASSERT_EQ(table.mGetEntryCount(), 201);
    EXPECT_EQ(table.mGetVariantCount(1), 0);  // an empty tag at the start joins no group
    EXPECT_TRUE(Is(table.mGetString("t150"), u"value 150"));
    // The orphan takes index 1 and t0 index 2, so tN sits at N + 2.
    EXPECT_EQ(table.mGetIndex("t199"), 201);

    // A second load continues the numbering; an empty tag does not join the earlier load's group.
    ASSERT_TRUE(Load(table, u"||more\n|next|n", true));
    EXPECT_EQ(table.mGetIndex("next"), 203);
    EXPECT_EQ(table.mGetVariantCount("t199"), 1);
    EXPECT_TRUE(Is(table.mGetString(203), u"n"));

    EXPECT_FALSE(table.mLoadFile("missing.txt", false));
    EXPECT_EQ(table.mGetEntryCount(), 203);

    table.mClear();
    EXPECT_EQ(table.mGetEntryCount(), 0);
    ASSERT_TRUE(Load(table, u"|x|again"));
    EXPECT_EQ(table.mGetIndex("x"), 1);
}

TEST_F(StrMgrCoreTest, RandomVariantsUseTheCRuntimeSequence)
{
    tStrMgrCore table;
    ASSERT_TRUE(Load(table, u"|g|zero\n||one\n||two\n|single|only\n"));
    nPlatform::CrtSrand(1);
    // rand from 1: 41, 18467, 6334, 26500 -> modulo 3: 2, 2, 1, 1.
    EXPECT_TRUE(Is(table.mGetRandomVariant("g"), u"two"));
    EXPECT_TRUE(Is(table.mGetRandomVariant(1), u"two"));
    EXPECT_TRUE(Is(table.mGetRandomVariant("g"), u"one"));
    EXPECT_TRUE(Is(table.mGetRandomVariant(1), u"one"));
    EXPECT_TRUE(Is(table.mGetRandomVariant(2), u"one"));  // no group: its own entry
    // A group of one still draws a number, but modulo 1 leaves 0.
    EXPECT_TRUE(Is(table.mGetRandomVariant("single"), u"only"));
}

}  // namespace
