#pragma once
// Test fixture: a started debug part and memory part in a registry of their own, with
// every report of the memory part captured.
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class MemoryPartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        fCapture = std::make_unique<tDebugPart::tCaptureText>();
    }

    void TearDown() override { nPlatform::FailNextGlobalAllocations(0); }

    std::string Reports() const { return fCapture->mText(); }
    void ClearReports() { fCapture->mClear(); }

    // How often line (one whole report, without its newline) was reported.
    int Count(const std::string& line) const
    {
        std::string text = "\n" + Reports();
        std::string wanted = "\n" + line + "\n";
        int count = 0;
        for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1))
            ++count;
        return count;
    }

    bool Reported(const std::string& line) const { return Count(line) > 0; }

    tPart::tRegistrySandbox fSandbox;
    twDebugPart fDebug;
    twMemoryPart fMemory;
    tPagingMechanism& fPaging = fMemory.mGetPaging();
    std::unique_ptr<tDebugPart::tCaptureText> fCapture;
};
