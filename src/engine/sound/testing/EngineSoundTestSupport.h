#pragma once
// Test support: a started debug part and memory part alone in the part registry, every
// printed text captured (without the channel prefix of name and level, so that tests
// see the texts themselves), and a sound part whose commands come from a table of the
// test.
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundChannelCommand.h"
#include "engine/sound/SoundPart.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nEngineSoundTest {

// A sound part whose command handles index the test's table.
class tTableSoundPart : public twSoundPart {
public:
    std::vector<tSoundChannelCommand>* fCommands = nullptr;

    tSoundChannelCommand* mGetSoundChannelCommand(int32_t handle) override
    {
        if (fCommands == nullptr || handle < 0 || handle >= static_cast<int32_t>(fCommands->size()))
            return nullptr;
        return &(*fCommands)[static_cast<size_t>(handle)];
    }
};

class EngineSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        tSay::mSetShowName(false);
        tSay::mSetShowLevel(false);
        fCapture = std::make_unique<tDebugPart::tCaptureText>();
    }
    void TearDown() override
    {
        fCapture.reset();
        tSay::ResetSwitches();
    }

    std::string Text() const { return fCapture->mText(); }
    void Clear() { fCapture->mClear(); }
    bool Printed(const std::string& text) const { return Text().find(text) != std::string::npos; }
    int Count(const std::string& text) const
    {
        const std::string all = Text();
        int count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    tPart::tRegistrySandbox fSandbox;
    twDebugPart fDebug;
    twMemoryPart fMemory;
    std::unique_ptr<tDebugPart::tCaptureText> fCapture;
};

}  // namespace nEngineSoundTest
