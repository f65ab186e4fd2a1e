#pragma once
// Test support for pages: a file tree (program folder "prog", current folder "work")
// with glyph fonts whose characters are all 10 pixels wide, a cast with a 40 x 30 sprite
// "pic" and members of other kinds, a browser to lay pages out in, and the captured
// trace channel. Cast ids: 1 "pic", 2 "words", 3 "help", 4 "text", 5 "other", 6 "start"
// (a browser asset showing "manual/index.html"), 7 "broken" (a sprite that does not read).
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Html/Browser.h"
#include "Vantor/UI/Html/HtmlLine.h"
#include "Vantor/UI/Html/HtmlSegment.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"
#include "tools/fontgen/FontFileFormat.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nHtmlTest {

constexpr int32_t kCharWidth = 10;
constexpr uint32_t kBodyKey = 0x1010A;     // size 10: height 10, baseline 8
constexpr uint32_t kBigKey = 0x1010E;      // size 14: height 14, baseline 12
constexpr uint32_t kBoldKey = 0x4010A;     // bold size 10
constexpr uint32_t kHeadingKey = 0x1010C;  // size 12 (<h3>): height 12, baseline 10
constexpr int32_t kInkColumn = 2;          // each printed glyph inks this column ...
constexpr uint16_t kText = 0x001F;         // <body text="#00001F">
constexpr uint16_t kLink = 0x7C00;         // <body link="#1F0000">
constexpr uint16_t kPaper = 0x7FFF;
constexpr int32_t kSpriteWidth = 40;
constexpr int32_t kSpriteHeight = 30;
constexpr uint16_t kSpritePixel = 0x03E0;

// ... from the glyph's top to the row above its baseline.
inline nFontGen::tGlyphFontFile MakeFont(uint32_t key, uint32_t height, uint32_t baseline)
{
    nFontGen::tGlyphFontFile font;
    font.fKey = key;
    font.fFirst = 32;
    font.fLast = 126;
    font.fHeight = height;
    font.fBaseline = baseline;
    const uint32_t stride = nFontGen::tGlyphFontFile::Stride(kCharWidth);
    for (uint32_t c = 32; c <= 126; ++c) {
        nFontGen::tGlyphBits glyph;
        glyph.fTag = static_cast<uint16_t>(c);
        glyph.fWidth = kCharWidth;
        glyph.fBitmap.assign(size_t{stride} * height, 0);
        for (uint32_t row = 0; c != ' ' && row < baseline; ++row)
            glyph.fBitmap[row * stride] = static_cast<uint8_t>(0x80u >> kInkColumn);
        font.fGlyphs.push_back(glyph);
    }
    return font;
}

// The test fonts (sizes 10, 12 and 14, bold 10) and their list under the root, which
// becomes the C runtime file root the fonts are read from.
inline void WriteFonts(const std::string& root)
{
    std::filesystem::create_directories(root + "/assets/fonts");
    std::string list;
    const struct {
        uint32_t fKey, fHeight, fBaseline;
    } fonts[] = {{kBodyKey, 10, 8}, {kBigKey, 14, 12}, {kBoldKey, 10, 8}, {kHeadingKey, 12, 10}};
    for (const auto& font : fonts) {
        const std::string name = "f" + std::to_string(font.fKey) + ".fnt";
        nTestFiles::WriteBytes(root + "/" + name,
                               nFontGen::WriteGlyphFont(MakeFont(font.fKey, font.fHeight, font.fBaseline)));
        list += name + "\n";
    }
    nTestFiles::WriteText(root + "/" + FontListPath(), list);
    SetCRTFileRootForTesting(root);
    ResetFontsArchiveForTesting();
}

inline std::string Narrow(const tString& text)
{
    return nCastTest::Narrow(text);
}

// A page with the test's text and link colours.
inline std::string Page(const std::string& body)
{
    return "<html><head></head><body text=\"#00001F\" link=\"#1F0000\">" + body;
}

class PageTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        WriteFonts(At("fonts"));

        tCastWriter writer;
        tUISpriteImage image;
        image.fWidth = kSpriteWidth;
        image.fHeight = kSpriteHeight;
        image.fPixels.assign(kSpriteWidth * kSpriteHeight, kSpritePixel);
        auto sprite = std::make_unique<tBmpAsset>(1, 1);
        sprite->fName = "pic";
        writer.mAddItem(std::move(sprite), WriteUISprite(image));
        const char* others[] = {"words", "help", "text", "other"};
        for (const char* name : others) {
            auto asset = std::make_unique<tBoundAsset>(13, 1);
            asset->fName = name;
            writer.mAdd(std::move(asset));
        }
        auto start = std::make_unique<tBrowserAsset>(12, 1);
        start->fName = "start";
        start->fWidth = 200;
        start->fHeight = 50;
        start->fText = "manual/index.html";
        start->fWord = tBrowser::kWholeLines;
        writer.mAdd(std::move(start));
        auto broken = std::make_unique<tBmpAsset>(1, 1);
        broken->fName = "broken";
        writer.mAddItem(std::move(broken), {1, 2, 3, 4});
        Put("pages.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("pages.x5"));
    }
    void TearDown() override
    {
        gCastMgr.mClose();
        GetFontStore().mClear();
        CastTest::TearDown();
    }

    // The page's layout at the width, parsed into a browser at (0, 0).
    const tDrawHTML& Layout(const std::string& body, int32_t width = 200)
    {
        fBrowser = std::make_unique<tBrowser>();
        fBrowser->mSetBounds(0, 0, width, 300);
        ParseHTMLIntoBrowser(Page(body).c_str(), tString(), fBrowser.get(), tDir());
        EXPECT_NE(fBrowser->mGetContent(), nullptr);
        return *fBrowser->mGetContent();
    }
    static std::string Page(const std::string& body) { return nHtmlTest::Page(body); }
    static const tTextLine& Line(const tDrawHTML& page, size_t index)
    {
        const auto* line = dynamic_cast<const tTextLine*>(page.mGetLines().at(index).get());
        EXPECT_NE(line, nullptr) << "line " << index << " is a break";
        static tTextLine none(nullptr, 0);
        return line != nullptr ? *line : none;
    }
    // The text of a line's text segments.
    static std::string Text(const tTextLine& line)
    {
        std::string text;
        for (const auto& segment : line.fSegments)
            if (segment->mIsText())
                text += Narrow(static_cast<const tTextSegment&>(*segment).fText);
        return text;
    }
    // The page drawn at (0, 0) on paper of 300 x 300.
    std::unique_ptr<tSurface> Draw(const tDrawHTML& page)
    {
        auto surface = std::make_unique<tSurface>(0, 0, 300, 300, 600, 0, 0);
        const tRect16 all = MakeRect16(0, 0, 300, 300);
        surface->mFillRect(kPaper, &all, 0, 1, 0);
        const_cast<tDrawHTML&>(page).mDraw(surface.get(), tPoint16{}, &all, false);
        return surface;
    }
    static std::vector<int> InkColumns(const tSurface& surface, int row, uint16_t ink)
    {
        std::vector<int> columns;
        for (int x = 0; x < surface.mGetWidth(); ++x)
            if (surface.mRow(row)[x] == ink)
                columns.push_back(x);
        return columns;
    }
    std::string Trace() const { return fTraceText.mText(); }

    tDebugPart::tCaptureText fTraceText;
    std::unique_ptr<tBrowser> fBrowser;
};

}  // namespace nHtmlTest
