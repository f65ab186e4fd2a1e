/*
 * Checks the fallback between languages, the handling of a language or count beyond the limit, and
 * the behaviour on damaged input. Two helpers turn an idiom into bytes and back through the data
 * store, so the tests can compare exact layouts and read positions. The tests that expect a report
 * open a log file first and then search its messages.
 */
#include "Meta/Servers/Values/Idiom.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

// Count 1, length 2, then the characters H and i: ten bytes in all.
const tBytes kHi = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x48, 0x69};

// Under flags 0 the result is the bare body, as the comparison with kHi shows.
tBytes BodyOf(const tIdiom& idiom)
{
    nDataStore::tOutput output(64);
    output.SetFlags(0, true);
    nDataStore::WriteStreamable(output, idiom);
    const nDataStore::tBuffer& buffer = *output.GetBuffer();
    return tBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Reads the bytes under flags 0 into the idiom; answers the position reached.
uint32_t ReadBody(tIdiom& idiom, const tBytes& bytes)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    nDataStore::tInput input(&buffer);
    input.SetFlags(0, true);
    nDataStore::ReadStreamable(input, idiom);
    return input.GetPosition();
}

TEST(IdiomTest, OneTextAnswersEveryLanguage)
{
    const tIdiom idiom("Hi");
    // Only entry 0 exists, so language 1 is past the end and falls back to it.
    EXPECT_EQ(idiom.GetText(1), "Hi");
    EXPECT_EQ(idiom.GetText(0), "Hi");
    EXPECT_EQ(BodyOf(idiom), kHi);
    tIdiom back;
    EXPECT_EQ(ReadBody(back, kHi), kHi.size());
    EXPECT_TRUE(back == idiom);
}

TEST(IdiomTest, SettingTheSecondLanguageOnAnEmptyValue)
{
    tIdiom idiom;
    idiom.SetText(1, "G");
    EXPECT_EQ(idiom.GetTexts(), (std::vector<std::string>{"", "G"}));
    EXPECT_EQ(idiom.GetText(0), "");
    EXPECT_EQ(idiom.GetText(1), "G");
}

TEST(IdiomTest, ALanguagePastTheLimitIsReportedAndSetsTheSecond)
{
    // Must come before the idiom, because the constructor itself makes the report.
    tTestLogFile log;
    tIdiom idiom(5, "x");
    EXPECT_EQ(idiom.GetTexts(), (std::vector<std::string>{"", "x"}));
    EXPECT_NE(log.Messages().find("language < kLanguageLimit failed the validate"), std::string::npos);
}

TEST(IdiomTest, AnEmptyValueThrows)
{
    const tIdiom idiom;
    try {
        idiom.GetText(0);
        FAIL() << "no exception";
    } catch (const nException::tBaseException& failure) {
        EXPECT_STREQ(failure.GetDescription(), "tIdiom had no language text");
    }
}

TEST(IdiomTest, AStreamOfThreeTextsKeepsTwoAndIsReadWhole)
{
    tTestLogFile log;
    // The three texts take 4 + 3 * 5 = 19 bytes. The extra 0xEE marks the end: stopping at 19
    // proves that the dropped text was consumed and nothing after it was touched.
    const tBytes three = {3, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 'b', 1, 0, 0, 0, 'c', 0xEE};
    tIdiom idiom;
    EXPECT_EQ(ReadBody(idiom, three), three.size() - 1);
    EXPECT_EQ(idiom.GetTexts(), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(log.Messages().find("count <= kLanguageLimit failed the validate"), std::string::npos);
}

TEST(IdiomTest, DamagedStreamsThrowAndKeepTheTexts)
{
    // Cuts at every length from 0 to 9, so the data ends in turn within the count, right after it,
    // within the length and within the characters. Each must throw and leave "kept" untouched.
    for (std::size_t cut = 0; cut < kHi.size(); ++cut) {
        tIdiom idiom("kept");
        EXPECT_THROW(ReadBody(idiom, tBytes(kHi.begin(), kHi.begin() + cut)), nException::tOutOfBounds) << cut;
        EXPECT_EQ(idiom.GetText(0), "kept");
    }
    tIdiom idiom;
    // Claims 4294967295 texts with only four bytes left, which the count check must refuse.
    EXPECT_THROW(ReadBody(idiom, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), nException::tOutOfBounds);
    EXPECT_TRUE(idiom.GetTexts().empty());
}

}  // namespace
