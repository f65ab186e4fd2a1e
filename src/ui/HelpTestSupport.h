#pragma once
// Test support of the help window and the quick tips: a file tree whose "work" folder is
// the C runtime file root with glyph fonts (every character 10 pixels wide, size 10 ten
// rows high), help pages and a quick-tip table written by the test, and an 800 x 600
// main stage over a pixel buffer that is the current stage.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Html/HtmlTestSupport.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/testing/FontSourceTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nHelpTest {

constexpr int32_t kStageWidth = 800;
constexpr int32_t kStageHeight = 600;
constexpr uint16_t kBackdrop = 0x1234;

class HelpTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        fSavedRoot = GetCRTFileRoot();
        nFontTest::UseTestFontSource();
        nHtmlTest::WriteFonts(At("work"));
        fPixels.assign(size_t{kStageWidth} * kStageHeight, kBackdrop);
        fStage.mInitSurface(fPixels.data(), kStageWidth, kStageHeight, kStageWidth * 2, false);
        // The stage's own bounds stay empty, as a running program's do: what keeps a
        // window or a tip on it is its surface.
        SetCurrentUIStage(&fStage);
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        GetFontStore().mClear();
        SetCRTFileRootForTesting(fSavedRoot);
        CastTest::TearDown();
    }
    void WritePage(const std::string& name, const std::string& text)
    {
        MakeFolder("work/assets/help");
        MakeFile("work/assets/help/" + name, text);
    }
    void WriteTips(const std::u16string& table)
    {
        MakeFolder("work/assets/strings");
        const std::vector<uint8_t> bytes = nTestFiles::Utf16Bytes(table);
        MakeFile("work/assets/strings/quicktips.txt", std::string(bytes.begin(), bytes.end()));
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return fPixels[size_t(y) * kStageWidth + size_t(x)]; }
    // Draws the object as the stage would, over the backdrop colour.
    void DrawAll(tObjBase& object)
    {
        std::fill(fPixels.begin(), fPixels.end(), kBackdrop);
        const tRect16 all = MakeRect16(0, 0, kStageWidth, kStageHeight);
        object.mDraw(&all);
    }

    std::string fSavedRoot;
    std::vector<uint16_t> fPixels;
    tMainStage fStage;
};

}  // namespace nHelpTest
