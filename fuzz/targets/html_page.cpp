// HTML pages: the input is parsed as a narrow text (one character per byte) and again as
// 16-bit characters, into a layout that counts what it is asked, once with a browser
// and once without (the trace line path).
#include "FuzzSupport.h"
#include "Vantor/UI/Html/HtmlParser.h"

#include <cstdint>
#include <vector>

namespace {

// A layout that draws nothing and folds what the parser passes it into two sums. fCalls is not a
// pure call count: structural calls add 1, while others add string lengths, colours or a rectangle
// edge.
class tCountingLayout : public tHTMLLayoutSink {
public:
    uint64_t fCalls = 0;
    uint64_t fChars = 0;
    tHTMLParaFormat fFormat;

    // Sums character codes, not characters: "AB" adds 65 + 66 = 131.
    void mAddChar(char16_t c) override { fChars += c; }
    void mNewLine(bool) override { ++fCalls; }
    void mParagraphBreak() override { ++fCalls; }
    void mAddRuler() override { ++fCalls; }
    void mBeginBlockQuote() override { ++fCalls; }
    void mEndBlockQuote() override { ++fCalls; }
    void mBeginOrderedList() override { ++fCalls; }
    void mEndOrderedList() override { ++fCalls; }
    void mBeginUnorderedList() override { ++fCalls; }
    void mEndUnorderedList() override { ++fCalls; }
    void mListItem() override { ++fCalls; }
    void mAddImage(const tString& source, uint16_t align, const tDir&) override
    {
        // A source of 7 characters with align 2 adds 9; using both arguments makes the result
        // depend on them.
        fCalls += static_cast<uint64_t>(source.mLength()) + align;
    }
    void mBeginLink(const tString& href, const tString& spec, bool) override
    {
        fCalls += static_cast<uint64_t>(href.mLength() + spec.mLength());
    }
    void mEndLink() override { ++fCalls; }
    void mSetAnchorName(const tString& name) override { fCalls += static_cast<uint64_t>(name.mLength()); }
    void mSetStyle(const tHTMLTextStyle* style) override
    {
        // Reads through style unchecked, so the caller has to pass a style; the XOR folds its
        // three fields into one number.
        fCalls += style->fFontKey ^ style->fColor ^ style->fBackground;
    }
    // Kept by value because mGetFormat returns a reference to it, so the parser reads back the
    // format it last set.
    void mSetParagraphFormat(const tHTMLParaFormat* format, bool) override { fFormat = *format; }
    const tHTMLParaFormat& mGetFormat() const override { return fFormat; }
    void mSetPageRect(const tRect16& rect) override { fCalls += static_cast<uint64_t>(rect.fRight); }
    void mSetBackgroundColor(uint32_t colour) override { fCalls += colour; }
    void mSetLinkColor(uint32_t colour) override { fCalls += colour; }
    void mSetTextColor(uint32_t colour) override { fCalls += colour; }
    // Both getters return constants: a colour set by the page changes fCalls but is not read back.
    uint32_t mGetLinkColor() const override { return 0x800000FFu; }
    uint32_t mGetTextColor() const override { return 0x80000000u; }
};

class tBrowser : public tHTMLBrowserTarget {
public:
    void mSetText(const char16_t*) override {}
    tRect16 mGetBounds() const override { return MakeRect16(0, 0, 100, 100); }
};

// Builds a fresh parser and layout for each call, so the sums of one pass do not carry into the
// next. browser may be null, and must outlive the call otherwise.
void Parse(const std::vector<char16_t>& text, tHTMLBrowserTarget* browser)
{
    tHtmlParser parser;
    parser.mSetTarget(tString(), browser, tDir());
    // Every name resolves to the same browser, or to null in the pass without one, so a lookup by
    // name agrees with the target set above.
    parser.mSetBrowserFinder([browser](const tString&) { return browser; });
    auto layout = parser.mParse(text.data(), std::make_unique<tCountingLayout>());
    // Valid as long as mParse returns the layout passed in, which is the tCountingLayout made
    // above.
    const auto* counts = static_cast<const tCountingLayout*>(layout.get());
    nFuzz::Observe(counts->fCalls);
    nFuzz::Observe(counts->fChars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::StartDebugPart();

    // Exactly sized buffers, so that a read past the terminating 0 is out of bounds.
    std::vector<char16_t> narrow(data, data + size);
    narrow.push_back(0);
    std::vector<char16_t> wide;
    // Pairs bytes with the low one first: 0x3C 0x00 becomes 0x003C, '<'. An odd last byte is
    // dropped, and writing the test as i + 1 < size avoids the wrap that size - 1 would give for
    // empty input.
    for (size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    // With fewer than two input bytes this 0 is the whole text, so the parser sees an empty page.
    wide.push_back(0);

    tBrowser browser;
    Parse(narrow, &browser);
    Parse(narrow, nullptr);
    Parse(wide, &browser);
    return 0;
}
