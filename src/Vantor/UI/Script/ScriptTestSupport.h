/*
 * Sets up everything a script needs to run inside a test. SetUp starts the parts, puts the clock
 * at 0 and places an owner with id 5 on the current stage; Run then assembles a source, loads it
 * into that owner and runs one event. Results are read back by variable name or from the trace,
 * and TearDown unhooks the globals while the stage still exists.
 */
#pragma once
// Test support for the script machine: an owner object that carries a machine, a stage
// that is the current UI stage, a fake UI clock and the captured trace channel.
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Script/Assembler.h"
#include "Vantor/UI/Script/Machine.h"
#include "Vantor/UI/Script/ScriptVariable.h"
#include "Vantor/UI/Stage/Stage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nScriptTest {

class tOwner : public tVisObject {
public:
    explicit tOwner(int32_t id = -1) { mSetAssetId(id); }
    void mRunScriptEvent(int32_t event, int32_t parameter) override { fMachine.mRunScript(this, event, parameter); }
    bool mHandleEvent(tUIEvent& event) override
    {
        // The machine sees script events first; those it does not handle take the normal way
        // through the base class.
        if (event.mType() == nUIEvent::kScriptEvent && fMachine.mHandleScriptEvent(this, event))
            return true;
        return tVisObject::mHandleEvent(event);
    }
    void mMoveTo(int32_t x, int32_t y) override
    {
        fMovedX = x;
        fMovedY = y;
    }
    tMachine fMachine;
    int32_t fMovedX = -1;
    int32_t fMovedY = -1;
};

inline tScriptCode Assemble(const std::string& source)
{
    tScriptCode code;
    tScriptAsmError error;
    // An expectation rather than an assertion, since a fatal assertion cannot be used in a
    // function that returns a value; a bad source is reported with its line and the test goes on.
    EXPECT_TRUE(tScriptAssembler::mAssemble(source, code, error)) << "line " << error.fLine << ": " << error.fMessage;
    return code;
}

inline uint32_t& FakeNow()
{
    // One clock for the whole process, which outlives each test; that is why SetUp puts it back to
    // 0.
    static uint32_t now = 0;
    return now;
}

inline uint32_t FakeTick()
{
    return FakeNow();
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        FakeNow() = 0;
        SetUITickSource(FakeTick);
        SetUITime(0);
        SetCurrentUIStage(&fStage);
        fStage.mAddChild(&fOwner);
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        SetUITickSource(nullptr);
        ClearGlobalObjectMap();
        tPart::mStopAll();
    }
    // Loads the script into the owner and runs the event.
    void Run(const std::string& source, int32_t event = 0)
    {
        fOwner.fMachine.mLoadScript(Assemble(source));
        fOwner.mRunScriptEvent(event, 0);
    }
    // Type 1 is integer and 7 is string, as in tScriptVarRef.
    static int32_t Integer(const char* name) { return FindScriptVariable(name, 1)->fInteger; }
    static std::string Text(const char* name)
    {
        const tString& text = FindScriptVariable(name, 7)->fText;
        std::string out;
        for (int32_t i = 0; i < text.mLength(); ++i)
            out += static_cast<char>(text[i]);
        return out;
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // Moves on by one character, so overlapping hits count: "aa" occurs twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    tPart::tRegistrySandbox fSandbox;  // the parts of a test leave with it
    // Must stay below the sandbox, so that it is destroyed before the sandbox is.
    twDebugPart fDebug;
    tDebugPart::tCaptureText fTrace;
    tStageBase fStage;
    tOwner fOwner{5};
};

}  // namespace nScriptTest
