/*
 * Checks the assembler by comparing its output byte for byte with hand-written code, once for each
 * of the two entry-table forms. A third test writes the assembled script to a stream and reads it
 * back. The last group feeds malformed sources through one parameterised test, which expects a
 * line number, a piece of the message and an untouched output object.
 */
#include "Vantor/UI/Script/Assembler.h"

#include "Vantor/UI/Cast/ByteStream.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// EXPECT_TRUE is used because the ASSERT macros need a function returning void; after a failure
// the caller's comparison still runs, on whatever code holds.
std::vector<uint8_t> Bytes(const std::string& source)
{
    tScriptCode code;
    tScriptAsmError error;
    EXPECT_TRUE(tScriptAssembler::mAssemble(source, code, error)) << error.fLine << ": " << error.fMessage;
    return code.mCodeBytes();
}

TEST(ScriptAssembler, NewHeaderHoldsTheHighestEventTheEntryCountAndTheOffsets)
{
    tScriptCode code;
    tScriptAsmError error;
    // The header takes 2 + 2 + 10 * 2 = 24 bytes, so p is 24. push (3 bytes) and end (1) put g at
    // 28, the value expected for "Go" below.
    ASSERT_TRUE(tScriptAssembler::mAssemble(
        ".event 2 p\n.entry \"Go\" g\np: push -2\nend\ng: pushl 0x01020304\njmp p\n", code, error));
    // E = 9 (named entries need it), one entry, ten offsets; code from 24.
    const std::vector<uint8_t> expected = {0, 9, 0, 1, 0, 0, 0,    0,    0,    24,   0,    0, 0, 0, 0, 0,    0, 0,
                                           0, 0, 0, 0, 0, 0, 0x08, 0xFF, 0xFE, 0x0F, 0x11, 1, 2, 3, 4, 0x0D, 0, 24};
    EXPECT_EQ(code.mCodeBytes(), expected);
    ASSERT_EQ(code.fEntryNames.size(), 1u);
    EXPECT_EQ(code.fEntryNames.at(tString("Go")), 28);
    EXPECT_TRUE(code.mHasNamedEntries());
}

TEST(ScriptAssembler, OldFormHasNineOffsetsAndInlineNames)
{
    // Nine offsets of two bytes make the code start at 18, which stands in the last slot, event 8.
    // Both texts sit inline after their op and end with a zero byte.
    const std::vector<uint8_t> bytes = Bytes(".version 152\n.event 8 s\ns: say \"ab\"\nfind \"x\"\nend");
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0,  0,    0,   0,   0, 0,    0,   0, 0,
                                           0, 0, 0, 0, 18, 0x16, 'a', 'b', 0, 0x3B, 'x', 0, 0x0F};
    EXPECT_EQ(bytes, expected);
}

TEST(ScriptAssembler, VariablesAreNumberedFromOneAndTheRecordRoundTrips)
{
    tScriptCode code;
    tScriptAsmError error;
    ASSERT_TRUE(tScriptAssembler::mAssemble(
        ".var a int\n.var b string\n.event 0 s\n.entry \"E\" s\ns: var b\nvar a\nfunc 4 0\nend", code, error));
    ASSERT_EQ(code.fVariables.size(), 2u);
    EXPECT_EQ(code.fVariables[1].fType, 7);
    const std::vector<uint8_t> bytes = code.mCodeBytes();
    // The last ten bytes are the whole code after the table: 3 + 3 + 3 + 1. They show b as
    // variable 2 and a as 1, whatever the order of use.
    const std::vector<uint8_t> tail(bytes.end() - 10, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x1A, 0, 2, 0x1A, 0, 1, 0x50, 4, 0, 0x0F}));
    tByteStream stream;
    code.mWrite(stream);
    tByteStream in(stream.mGetBytes());
    tScriptCode back;
    back.mRead(in);
    EXPECT_EQ(back.mCodeBytes(), bytes);
    EXPECT_EQ(back.fEntryNames, code.fEntryNames);
    ASSERT_EQ(back.fVariables.size(), 2u);
    EXPECT_EQ(back.fVariables[0].fName.mCompare("a"), 0);
    // Reading must consume exactly what was written, or a record following this one in a stream
    // would be read from the wrong place.
    EXPECT_EQ(in.mTell(), static_cast<int32_t>(stream.mGetBytes().size()));
}

struct tBadSource {
    std::string fName;
    std::string fSource;
    int32_t fLine;
    std::string fMessage;
};

class ScriptAssemblerError : public ::testing::TestWithParam<tBadSource> {};

TEST_P(ScriptAssemblerError, IsRejectedWithItsLineAndNoCode)
{
    const tBadSource& c = GetParam();
    tScriptCode code;
    // A one-byte script is put in first, so that the last check can tell an output left alone from
    // one that was cleared or partly filled.
    code.mSetCode({0x0F});
    tScriptAsmError error;
    EXPECT_FALSE(tScriptAssembler::mAssemble(c.fSource, code, error));
    EXPECT_EQ(error.fLine, c.fLine);
    EXPECT_NE(error.fMessage.find(c.fMessage), std::string::npos) << error.fMessage;
    EXPECT_EQ(code.mCodeBytes(), std::vector<uint8_t>{0x0F});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptAssemblerError,
    ::testing::Values(tBadSource{"UnknownMnemonic", ".event 0 s\ns: push 1\nfrobnicate\nend", 3, "unknown mnemonic"},
                      tBadSource{"UndefinedLabel", ".event 0 s\ns: push 1\njz nowhere\nend", 3, "undefined label"},
                      tBadSource{"UndefinedEventLabel", ".event 0 gone\nend", 1, "undefined label"},
                      tBadSource{"PushOutOfRange", "push 1\npush 40000\n", 2, "out of range"},
                      tBadSource{"ByteOutOfRange", "nop\n\nstrop 256", 3, "out of range"},
                      tBadSource{"MissingOperand", "push", 1, "takes 1 operand"},
                      tBadSource{"UnknownDirective", "nop\n.bogus 1", 2, "unknown directive"},
                      tBadSource{"EventAboveEightInOldCode", ".version 152\n.event 9 s\ns: end", 2, "event above 8"},
                      tBadSource{"UnterminatedText", "str \"abc", 1, "unterminated"}),
    [](const auto& info) { return info.param.fName; });

}  // namespace
