/*
 * Builds a page's lines as the parser calls in, then draws and searches them. The current style,
 * paragraph format and link id are kept as state: changes are passed on to the last line and
 * copied into each line that mAddTextLine starts, so formatting carries over breaks. Text goes to
 * the last line, and mAddChar and mAddImage start another when it is full. Drawing, hit testing
 * and anchor lookup each walk the lines from the top, adding up heights, since no line stores its
 * position.
 */
#include "Vantor/UI/Html/DrawHTML.h"

#include "Vantor/UI/Html/HtmlFonts.h"
#include "Vantor/UI/Html/HtmlLine.h"
#include "Vantor/UI/Html/HtmlSegment.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace {

constexpr uint32_t kFallbackKey = 0x1010A;
constexpr int32_t kMaxCoordinate = std::numeric_limits<int16_t>::max();

uint16_t PageWidth(const tRect16& rect)
{
    return static_cast<uint16_t>(Rect16Width(rect));
}

}  // namespace

tDrawHTML::tDrawHTML()
    : fPageRect(MakeRect16(0, 0, 250, 100)),
      fLinkColor(UIColorFromRGB(0, 0, 255)),
      fTextColor(UIColorFromRGB(0, 0, 0))
{
    fStyle.fFontKey = 0x10109;
}

// Defined here because the header only declares tHTMLLine, and destroying the owning pointers
// needs the full type.
tDrawHTML::~tDrawHTML() = default;

tTextLine* tDrawHTML::mLastLine() const
{
    // The last line is always a text line once there is one (see the header).
    return fLines.empty() ? nullptr : static_cast<tTextLine*>(fLines.back().get());
}

// False when the page already ends in an empty line that follows a break, or consists of one empty
// line. In "one<p><p>two" the second tag therefore adds nothing, and there is one gap.
bool tDrawHTML::mNeedsBreak() const
{
    if (fLines.size() > 1)
        return !(fLines.back()->fWidth == 0 && fLines[fLines.size() - 2]->mIsBreak());
    if (fLines.size() == 1)
        return fLines.back()->fWidth != 0;
    return true;
}

// The list owns the line at once. The line gets a text segment before format and style are set,
// which keeps the rule that the last line has a segment; passing fLinkId lets a link run on across
// the break.
void tDrawHTML::mAddTextLine()
{
    auto* line = new tTextLine(this, PageWidth(fPageRect));
    fLines.emplace_back(line);
    line->mAppendSegment(new tTextSegment, &fStyle);
    line->mSetParagraphFormat(&fFormat);
    line->mSetStyle(&fStyle, fLinkId, tString());
}

void tDrawHTML::mNewLine(bool forced)
{
    if (forced || mNeedsBreak())
        mAddTextLine();
}

void tDrawHTML::mParagraphBreak()
{
    if (!mNeedsBreak())
        return;
    fLines.emplace_back(new tParagraphBreak);
    mAddTextLine();
}

void tDrawHTML::mAddRuler()
{
    fLines.emplace_back(new tRulerBreak(PageWidth(fPageRect)));
    // A ruler must not stay last, because mLastLine casts the last line to a text line without
    // checking.
    mAddTextLine();
    mParagraphBreak();
}

void tDrawHTML::mBeginBlock(int32_t delta)
{
    mParagraphBreak();
    fIndentSum += delta;
    // Six nested lists ask for 300 and get 255; closing one brings the sum to 250, which a sum
    // kept at 255 would have turned into 205.
    fFormat.fLeftIndent = static_cast<uint8_t>(std::clamp(fIndentSum, 0, 255));
}

void tDrawHTML::mEndBlock()
{
    // The line begun by mParagraphBreak still has the old indent, so the format is applied once
    // more after the change.
    if (tTextLine* line = mLastLine())
        line->mSetParagraphFormat(&fFormat);
}

void tDrawHTML::mBeginBlockQuote()
{
    mBeginBlock(kQuoteIndent);
    mEndBlock();
}

void tDrawHTML::mEndBlockQuote()
{
    mBeginBlock(-kQuoteIndent);
    mEndBlock();
}

void tDrawHTML::mBeginOrderedList()
{
    mBeginBlock(kListIndent);
    fListKind = 1;
    fNextNumber = 1;
    mEndBlock();
}

void tDrawHTML::mEndOrderedList()
{
    mBeginBlock(-kListIndent);
    fListKind = 0;
    fNextNumber = 0;
    mEndBlock();
}

void tDrawHTML::mBeginUnorderedList()
{
    mBeginBlock(kListIndent);
    fListKind = 2;
    // A negative number is not counted up by mListItem, so the items of the list share the value
    // -1.
    fNextNumber = -1;
    mEndBlock();
}

void tDrawHTML::mEndUnorderedList()
{
    mEndOrderedList();
}

void tDrawHTML::mListItem()
{
    // Forced, so there is a last line to dereference below even if none existed before.
    mNewLine(true);
    mLastLine()->mSetListNumber(fNextNumber);
    // Stops at 32767 instead of overflowing; later items repeat that number.
    if (fNextNumber > 0 && fNextNumber < std::numeric_limits<int16_t>::max())
        ++fNextNumber;
}

void tDrawHTML::mAddChar(char16_t c)
{
    tTextLine* line = mLastLine();
    if (c < 31 || line == nullptr)
        return;
    // After an image the text needs a segment of its own, with the current style and link.
    if (line->fSegments.empty() || !line->fSegments.back()->mIsText()) {
        auto* segment = new tTextSegment;
        segment->mSetStyle(&fStyle, fLinkId);
        line->fSegments.emplace_back(segment);
        line->mUpdateMetrics(segment, nullptr);
    }
    const int32_t width = HTMLStyleFont(fStyle).mGetCharWidth(c);
    // A character that fits exactly stays on the line. Otherwise the word it belongs to moves
    // down: if "g" no longer fits after "abc def", "def" is split off and the next line becomes
    // "defg".
    if (width + line->fWidth > line->mAvailableWidth()) {
        auto* next = line->mSplitOff();
        // Segments come off the end until a space or an image is met.
        std::deque<std::unique_ptr<tHTMLSegment>> held;
        bool found = false;
        while (!line->fSegments.empty()) {
            tHTMLSegment* last = line->fSegments.back().get();
            if (!last->mIsText()) {
                found = true;
                break;
            }
            if (tTextSegment* tail = static_cast<tTextSegment*>(last)->mSplitAtLastSpace()) {
                held.emplace_front(tail);
                found = true;
                break;
            }
            // Taken from the back and put in at the front, so a word made of several styled
            // segments keeps its order.
            held.push_front(std::move(line->fSegments.back()));
            line->fSegments.pop_back();
        }
        // With no space or image on the line, a single word fills it: the pieces go back, and the
        // word is broken before c.
        auto& into = found ? next->fSegments : line->fSegments;
        for (auto& segment : held)
            into.push_back(std::move(segment));
        fLines.emplace_back(next);
        line->mRecalc();
        next->mRecalc();
        line = next;
    }
    line->mAddChar(c, fStyle);
}

void tDrawHTML::mAddImage(const tString& source, uint16_t align, const tDir& folder)
{
    tTextLine* line = mLastLine();
    if (line == nullptr)
        return;
    tImageSegment* image = CreateImageSegment(source, align, folder);
    if (image == nullptr)
        return;
    image->fLinkId = fLinkId;
    // The fit is tested once, so an image wider than a whole line still gets placed, on a new
    // line.
    if (image->fWidth + line->fWidth > line->mAvailableWidth()) {
        line = line->mSplitOff();
        fLines.emplace_back(line);
    }
    line->fSegments.emplace_back(image);
    line->mRecalc();
}

void tDrawHTML::mBeginLink(const tString& href, const tString& browserSpec, bool annotation)
{
    fLinks.push_back(tHTMLLink{href, browserSpec, static_cast<uint8_t>(annotation ? 1 : 0)});
    // Ids are positions counted from 1, which leaves 0 to mean "no link".
    fLinkId = static_cast<uint16_t>(fLinks.size());
    if (tTextLine* line = mLastLine())
        line->mSetStyle(&fStyle, fLinkId, tString());
}

void tDrawHTML::mEndLink()
{
    // The table entry stays, since segments already laid out refer to it by number.
    fLinkId = 0;
    if (tTextLine* line = mLastLine())
        line->mSetStyle(&fStyle, 0, tString());
}

void tDrawHTML::mSetAnchorName(const tString& name)
{
    if (tTextLine* line = mLastLine())
        line->mSetStyle(&fStyle, fLinkId, name);
}

void tDrawHTML::mSetStyle(const tHTMLTextStyle* style)
{
    if (*style == fStyle)
        return;
    if (HTMLStyleFont(*style).mGetGlyph(u'W') == nullptr) {
        tHTMLTextStyle fallback = *style;
        fallback.fFontKey = (fallback.fFontKey & ~0xFFFFFFu) | kFallbackKey;
        if (fallback == fStyle)
            return;
    }
    fStyle = *style;
    if (tTextLine* line = mLastLine())
        line->mSetStyle(style, fLinkId, tString());
}

void tDrawHTML::mSetParagraphFormat(const tHTMLParaFormat* format, bool forced)
{
    if (*format == fFormat)
        return;
    // An unchanged indent keeps the nesting sum: at a sum of 300 the format says 255, and setting
    // a format with 255 again leaves 300 for the blocks still to close.
    if (format->fLeftIndent != fFormat.fLeftIndent)
        fIndentSum = format->fLeftIndent;
    fFormat = *format;
    tTextLine* line = mLastLine();
    // A line that already has content keeps its format unless forced; the new one then starts with
    // the next line.
    if (line == nullptr || (!forced && line->fWidth != 0))
        return;
    line->mSetParagraphFormat(&fFormat);
}

void tDrawHTML::mSetPageRect(const tRect16& rect)
{
    // Moved to the origin, as hit testing works in page coordinates. The width is read as lines
    // are created, so the rectangle has to be set before the first one.
    fPageRect = MakeRect16(0, 0, Rect16Width(rect), Rect16Height(rect));
}

void tDrawHTML::mSetBackgroundColor(uint32_t colour)
{
    fBackgroundColor = UIColorFromRGB(colour >> 16, colour >> 8, colour);
}
void tDrawHTML::mSetLinkColor(uint32_t colour)
{
    fLinkColor = UIColorFromRGB(colour >> 16, colour >> 8, colour);
}
void tDrawHTML::mSetTextColor(uint32_t colour)
{
    fTextColor = UIColorFromRGB(colour >> 16, colour >> 8, colour);
}

void tDrawHTML::mDraw(tSurface* surface, tPoint16 origin, const tRect16* clip, bool wholeLinesOnly)
{
    if (surface == nullptr)
        return;
    tPoint16 position = origin;
    // Kept in 32 bits beside the 16-bit point so the limit can be tested without wrapping. From y
    // 0, lines of 10 are drawn down to 32760; the next would end at 32770.
    int32_t y = origin.fY;
    for (const auto& line : fLines) {
        // Lines past the 16-bit coordinate range cannot be placed.
        if (y + line->fHeight > kMaxCoordinate)
            break;
        // Reset for each line, because the line receives a pointer to the point and may move it.
        position.fX = origin.fX;
        line->mDraw(surface, &position, clip, wholeLinesOnly);
        y += line->fHeight;
    }
}

const tHTMLLink* tDrawHTML::mFindLinkAt(tPoint16 point) const
{
    if (point.fY < fPageRect.fTop || point.fX < fPageRect.fLeft || point.fX > fPageRect.fRight)
        return nullptr;
    int32_t top = fPageRect.fTop;
    for (const auto& line : fLines) {
        // The lower edge counts as part of the line: with lines of 10, y 10 hits the first and 11
        // the second.
        if (point.fY <= top + line->fHeight) {
            tPoint16 inLine;
            SetPoint16(inLine, point.fX - fPageRect.fLeft, point.fY - top);
            const uint16_t number = line->mHitTest(inLine);
            if (number == 0 || number > fLinks.size())
                return nullptr;
            // Points into the link table, so it is valid until another link is begun or the page
            // is destroyed.
            return &fLinks[number - 1u];
        }
        top += line->fHeight;
    }
    return nullptr;
}

int tDrawHTML::mFindAnchorY(const tString& name) const
{
    int y = 0;
    for (const auto& line : fLines) {
        if (line->mFindAnchor(name) >= 0)
            return y;
        y += line->fHeight;
    }
    // 0 is a valid answer, for an anchor in the first line, so a missing name needs a negative
    // one.
    return -1;
}

int16_t tDrawHTML::mGetHeight() const
{
    int32_t height = 0;
    for (const auto& line : fLines)
        height += line->fHeight;
    // A page taller than the 16-bit range reports the range's end rather than wrapping.
    return static_cast<int16_t>(std::min(height, kMaxCoordinate));
}
