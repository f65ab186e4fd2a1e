/*
 * Runs short assembled scripts through the ScriptTest fixture and checks what they leave behind:
 * the shared variables, the trace text and the number of live contexts. Two tables drive the
 * parameterized tests, one for single operations and one for byte code that must stop a run. The
 * remaining tests cover object moves, variables shared between scripts, damaged entry tables,
 * division by zero and freeing of texts. Nearly all build their source as text, but the entry
 * table tests set raw bytes to reach states the table lookup must refuse.
 */
#include "Vantor/UI/Script/Interpreter.h"

#include "Vantor/UI/Script/ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using nScriptTest::ScriptTest;

namespace {

// One operation case: the body runs from event 0 with the variables i (int) and t
// (string); the case checks i, t or the trace.
struct tOpCase {
    std::string fName;
    std::string fBody;
    // An unset fInteger or fText means that variable is not checked.
    std::optional<int32_t> fInteger;
    std::optional<std::string> fText;
    std::string fTrace;
};

std::string Program(const std::string& body)
{
    // The label s starts the body, and the closing end stops it; a body that branches may hold an
    // end of its own.
    return ".event 0 s\n.var i int\n.var t string\ns:\n" + body + "\nend\n";
}

std::vector<tOpCase> OpCases()
{
    // Columns are name, body, expected i, expected t and expected trace. Operand order is what
    // several cases pin down: with 10 and 3 pushed, "sub" gives 10 - 3 = 7 but "typed 1" gives 3 -
    // 10 = -7. The "and" and "or" cases put a 2 underneath and add it at the end, so 2 + 1 = 3
    // comes out only if both operands were taken and one result pushed.
    std::vector<tOpCase> cases = {
        {"TypedSubtractIsV2MinusV1", "var i\npush 10\npush 1\npush 3\npush 1\ntyped 1\nforceint\nstore", -7, {}, ""},
        {"SubtractIsBMinusA", "var i\npush 10\npush 3\nsub\nstore", 7, {}, ""},
        {"DivideTruncates", "var i\npush -7\npush 2\ndiv\nstore", -3, {}, ""},
        {"LongPushIsBigEndian", "var i\npushl 0x12345678\nstore", 0x12345678, {}, ""},
        {"AddWrapsAt32Bits", "var i\npushl 0x7FFFFFFF\npush 1\nadd\nstore", INT32_MIN, {}, ""},
        {"StringConcatIsBThenA", "var t\nstr \"ab\"\nstr \"cd\"\nstrop 0\nstorestr", {}, "abcd", ""},
        {"TypedConcatIsV2ThenV1", "str \"ab\"\npush 7\nstr \"cd\"\npush 7\ntyped 0\ntyped 74", {}, {}, "cdab"},
        {"TypedMismatchPushesZero",
         "var i\npush 4\npush 1\nstr \"x\"\npush 7\ntyped 0\nforceint\nstore",
         0,
         {},
         "opValueOp: type mismatch 1 != 7 (op: 0)\n"},
        {"AndTakesBothFromTheStack", "var i\npush 2\npush 3\npush 5\nand\nadd\nstore", 3, {}, ""},
        {"AndOfZeroTakesBoth", "var i\npush 2\npush 0\npush 5\nand\nadd\nstore", 2, {}, ""},
        {"OrTakesBothFromTheStack", "var i\npush 2\npush 0\npush 5\nor\nadd\nstore", 3, {}, ""},
        {"FindFromZero", "var i\nstr \"abc\"\nstr \"c\"\npush 0\nfunc 6\nstore", 2, {}, ""},
        {"FindFromThreeFails", "var i\nstr \"abc\"\nstr \"c\"\npush 3\nfunc 6\nstore", -1, {}, ""},
        {"IntegerToText", "var t\npush -42\nfunc 1\nstorestr", {}, "-42", ""},
        {"AbsoluteValue", "var i\npush -9\nfunc 2\nstore", 9, {}, ""},
        {"LeadingInteger", "var i\nstr \"  31x\"\nfunc 3\nstore", 31, {}, ""},
        {"SubstringToTheEnd", "var t\nstr \"abcdef\"\npush 2\npush -1\nfunc 4 0\nstorestr", {}, "cdef", ""},
        {"TextLength", "var i\nstr \"abcd\"\nfunc 5\nstore", 4, {}, ""},
        {"CompareEqualTexts", "var i\nstr \"ab\"\nstr \"ab\"\nstrop 4\nstore", 1, {}, ""},
        {"BadStringOpKeepsA", "var t\nstr \"b\"\nstr \"a\"\nstrop 2\nstorestr", {}, "a", "bad tString op: 2\n"},
        {"JumpIfZero", "var i\npush 0\njz over\npush 1\nstore\nend\nover: push 2\nstore", 2, {}, ""},
        {"ForceMatchReplacesWrongType",
         "var i\nstr \"x\"\npush 7\nforceint\nstore",
         0,
         {},
         "ForceMatch: type mismatch!\n"},
        {"NewCodeSayPopsText", "str \"hello\"\nsay", {}, {}, "hello"},
        {"PrintWritesDecimal", "push -5\nprint", {}, {}, "-5"},
        {"SkipIgnoresItsOperand", "var i\npush 3\nskip 9\nstore", 3, {}, ""},
        {"NegateWraps", "var i\npushl 0x80000000\nneg\nstore", INT32_MIN, {}, ""},
    };
    // An undefined code must be traced in decimal and then passed over, so the push and store
    // after it still set i to 5.
    for (int code : {0x0A, 0x0B, 0x0C, 0x18, 0x1F, 0x28, 0x29, 0x48, 0x49, 0x4A, 0x52, 0xFF}) {
        cases.push_back({"Undefined" + std::to_string(code),
                         "op " + std::to_string(code) + "\nvar i\npush 5\nstore",
                         5,
                         {},
                         "UNDEFINED OP CODE " + std::to_string(code) + "\n"});
    }
    return cases;
}

class ScriptOpTest : public ScriptTest, public ::testing::WithParamInterface<tOpCase> {};

TEST_P(ScriptOpTest, Runs)
{
    // The trace is searched for a part, not compared whole, so an empty fTrace matches any trace
    // and such a case does not prove that nothing was printed. The context count is checked for
    // each case, since a run that has ended must not stay in the machine.
    const tOpCase& c = GetParam();
    Run(Program(c.fBody));
    if (c.fInteger) {
        EXPECT_EQ(Integer("i"), *c.fInteger);
    }
    if (c.fText) {
        EXPECT_EQ(Text("t"), *c.fText);
    }
    EXPECT_NE(fTrace.mText().find(c.fTrace), std::string::npos) << fTrace.mText();
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

// The case name becomes part of the test name, so fName has to be unique in its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ops, ScriptOpTest, ::testing::ValuesIn(OpCases()),
                         [](const auto& info) { return info.param.fName; });

TEST_F(ScriptTest, BothMoveOpsMoveTheObjectToXY)
{
    for (const char* op : {"moveto", "moveto2"}) {
        // Reset before each op, so that the second one cannot pass on the position left by the
        // first.
        fOwner.fMovedX = fOwner.fMovedY = -1;
        Run(Program(std::string("my\npush 30\npush 40\n") + op));
        EXPECT_EQ(fOwner.fMovedX, 30) << op;
        EXPECT_EQ(fOwner.fMovedY, 40) << op;
    }
}

TEST_F(ScriptTest, TwoScriptsShareAVariableAndKeepItsFirstType)
{
    nScriptTest::tOwner other(6);
    fStage.mAddChild(&other);
    // The other script runs first and so fixes the type of "shared" as string.
    other.fMachine.mLoadScript(
        nScriptTest::Assemble(".event 0 s\n.var shared string\ns: var shared\nstr \"one\"\nstorestr\nend"));
    other.mRunScriptEvent(0, 0);
    // This script declares the same name as int. The mismatch is traced, yet loadstr still reads
    // "one", and the variable keeps type 7.
    Run(".event 0 s\n.var shared int\n.var t string\ns: var t\nvar shared\nloadstr\nstorestr\nend");
    EXPECT_EQ(Text("t"), "one");
    EXPECT_NE(fTrace.mText().find("variable 'shared' has type 7 not 1!\n"), std::string::npos) << fTrace.mText();
    EXPECT_EQ(FindScriptVariable("shared", 7)->fType, 7);
}

TEST_F(ScriptTest, ClearingTheVariablesStartsThemAgain)
{
    Run(Program("var i\npush 9\nstore"));
    // Program declares both i and t, but only i is used, and the count is 1.
    EXPECT_EQ(ScriptVariableCount(), 1);
    ClearGlobalObjectMap();
    EXPECT_EQ(ScriptVariableCount(), 0);
    // The script's resolved reference is not used after the clear.
    fOwner.mRunScriptEvent(0, 0);
    // Running the same loaded script again must create i anew and store 9 in it, not write through
    // a reference kept from before the clear.
    EXPECT_EQ(Integer("i"), 9);
}

// Bad byte code: each ends the run with one trace line and leaves no context.
struct tBadCase {
    std::string fName;
    std::string fSource;
    // Compared as a part of the trace, so a message may be given without its changing numbers, as
    // in RunningOffTheEnd.
    std::string fTrace;
};

std::vector<tBadCase> BadCases()
{
    // The first case loops on push until the stack is full, and the second adds with nothing
    // pushed. The .byte cases write the code by hand to cut an operand or an inline text short at
    // the end. In the last four a word of one kind is used as another: a plain 77 must not be
    // taken for an address, an object or a text, nor a string variable's address for an integer's.
    return {
        {"PushPastTheStack", ".event 0 s\ns: push 1\njmp s", "script stack overflow"},
        {"PopBelowTheStack", ".event 0 s\ns: add\nend", "script stack underflow"},
        {"VariableOutsideTheList", ".event 0 s\n.var i int\ns: var 2\nend",
         "script variable 2 is not in the script's list"},
        {"VariableZero", ".event 0 s\ns: var 0\nend", "script variable 0 is not in the script's list"},
        {"JumpOutsideTheCode", ".event 0 s\ns: jmp 3000\nend", "script jump to 3000 is outside the code"},
        {"NegativeJump", ".event 0 s\ns: jmp -2\nend", "script jump to -2 is outside the code"},
        {"OperandPastTheEnd", ".event 0 s\ns: .byte 0x08, 1", "script operand runs past the end"},
        {"LongOperandPastTheEnd", ".event 0 s\ns: .byte 0x11, 1, 2, 3", "script operand runs past the end"},
        {"InlineTextPastTheEnd", ".event 0 s\ns: .byte 0x15, 0x41, 0x42", "script text runs past the end"},
        {"RunningOffTheEnd", ".event 0 s\ns: push 1", "is outside its code"},
        {"NumberUsedAsAddress", ".event 0 s\ns: push 77\nload\nend", "script word is not an integer address"},
        {"NumberUsedAsObject", ".event 0 s\ns: push 77\nhide\nend", "script word is not an object"},
        {"NumberUsedAsText", ".event 0 s\ns: push 77\nsay\nend", "script word is not a text"},
        {"TextAddressStoredAsInteger", ".event 0 s\n.var t string\ns: var t\npush 1\nstore\nend",
         "script word is not an integer address"},
    };
}

class ScriptBadCodeTest : public ScriptTest, public ::testing::WithParamInterface<tBadCase> {};

TEST_P(ScriptBadCodeTest, EndsTheRunWithOneTraceLine)
{
    const tBadCase& c = GetParam();
    Run(c.fSource);
    // Exactly one match: the run has to stop at the first bad step and not report it again.
    EXPECT_EQ(Count(fTrace.mText(), c.fTrace), 1u) << fTrace.mText();
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BadCode, ScriptBadCodeTest, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return info.param.fName; });

TEST_F(ScriptTest, AnEntryOutsideTheCodeEndsTheRun)
{
    tScriptCode code;
    // The first word makes 0 the highest event, and the entry of event 0 is read at byte 4: 0x40,
    // 0x00 is offset 16384, far beyond these seven bytes.
    code.mSetCode({0, 0, 0, 0, 0x40, 0x00, 0x0F});
    fOwner.fMachine.mLoadScript(code);
    fOwner.mRunScriptEvent(0, 0);
    EXPECT_EQ(Count(fTrace.mText(), "script offset 16384 is outside its code"), 1u) << fTrace.mText();
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

TEST_F(ScriptTest, AnEntryTableShorterThanItsHighestEventRunsNothing)
{
    tScriptCode code;
    // The first word claims events up to 5, but the entry of event 3 would lie at 4 + 2 * 3 = 10
    // and the table has six bytes.
    code.mSetCode({0, 5, 0, 0, 0, 6});
    fOwner.fMachine.mLoadScript(code);
    fOwner.mRunScriptEvent(3, 0);
    EXPECT_EQ(Count(fTrace.mText(), "script entry table ends before event 3"), 1u) << fTrace.mText();
    // The next id is still 1, which shows the lookup failed before a context was created.
    EXPECT_EQ(fOwner.fMachine.mGetNextId(), 1u);
}

TEST_F(ScriptTest, DivisionByZeroPushesZeroAndGoesOn)
{
    for (const char* divide : {"push 5\npush 0\ndiv", "push 5\npush 1\npush 0\npush 1\ntyped 3\nforceint"}) {
        // Cleared on each pass, so the count of 1 below belongs to this form of division alone.
        fTrace.mClear();
        Run(Program(std::string("var i\n") + divide + "\nstore\nvar t\nstr \"after\"\nstorestr"));
        EXPECT_EQ(Integer("i"), 0) << divide;
        EXPECT_EQ(Text("t"), "after") << divide;
        EXPECT_EQ(Count(fTrace.mText(), "division by zero"), 1u) << fTrace.mText();
    }
}

TEST_F(ScriptTest, TextsLeftOnTheStackAreFreed)
{
    // Run under the leak checker: the strings of an ended run go with it.
    Run(Program("str \"a\"\nstr \"b\"\nstr \"c\""));
    // No end op follows here, and add finds a text where it needs numbers; the context must be
    // gone all the same.
    Run(".event 0 s\ns: str \"left\"\nadd");
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

}  // namespace
