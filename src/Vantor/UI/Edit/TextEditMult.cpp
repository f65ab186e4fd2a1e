/*
 * Edits, measures and draws a text of several lines, keeping the text, the line lengths, the tab
 * positions and the field's bounds in step. Keys and presses choose the current line through
 * mGoToLine, and edits run through mInsert and mDeleteSelection, which patch the stored line data
 * instead of scanning the text again. Setting a text clears the lines and inserts its characters
 * one by one. Line lengths leave out the breaks, tab positions count from the start of the text,
 * and caret and selection count from fLineStart, which must therefore change together with
 * fCurLine.
 */
#include "Vantor/UI/Edit/TextEditMult.h"

#include "Vantor/UI/Edit/Bevel.h"
#include "Vantor/UI/Surface/Surface.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char16_t kLineBreak = 10;
constexpr char16_t kTab = 9;
// Caret, line count and positions stay within their 16-bit fields.
constexpr int32_t kMaxText = std::numeric_limits<uint16_t>::max() - 1;

// Keeps a computed edge within the signed 16-bit range: a bottom of 34030 becomes 32767 instead of
// wrapping to a negative number.
int32_t ClampCoordinate(int32_t value)
{
    return std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

}  // namespace

// Even an empty text has one line, of length 0, so mLineLength(1) is valid from the start.
tTextEditMult::tTextEditMult() : fLines{0} {}

tTextEditMult::~tTextEditMult() = default;

int32_t tTextEditMult::mLineStartOf(int32_t line) const
{
    int32_t start = 0;
    for (int32_t n = 1; n < line; ++n)
        start += mLineLength(n) + 1;
    return start;
}

// The column counts stored characters, so a tab is one column but gives four spaces. Clamping the
// start to the text size keeps substr from throwing.
std::u16string tTextEditMult::mLineChars(int32_t line, int32_t column) const
{
    const std::u16string text = mTextChars();
    const size_t start = std::min<size_t>(static_cast<size_t>(mLineStartOf(line)), text.size());
    const size_t count = static_cast<size_t>(std::clamp(column, 0, mLineLength(line)));
    std::u16string out;
    for (char16_t c : text.substr(start, count)) {
        if (c == kTab)
            out += u"    ";
        else
            out += c;
    }
    return out;
}

int32_t tTextEditMult::mColumnX(int32_t column) const
{
    return mMeasure(mLineChars(fCurLine, column));
}

// A press on a tab lands before or after it, never among its four drawn spaces.
int32_t tTextEditMult::mColumnFromX(int32_t x) const
{
    return PosFromX(x, mLineLength(fCurLine), [this](int32_t c) { return mColumnX(c); });
}

// Leaves the selection alone; callers collapse or set it afterwards. A caret of the largest
// int32_t means the end of the line.
void tTextEditMult::mGoToLine(int32_t line, int32_t caret)
{
    fCurLine = static_cast<uint16_t>(line);
    fLineStart = mLineStartOf(line);
    fCaret = EditPosition(std::min(caret, mLineLength(line)));
}

// Measures every line again and moves only the right edge. The 6 pixels are the 3-pixel inset of
// the text on both sides.
void tTextEditMult::mUpdateWidth()
{
    fWidest = 0;
    for (int32_t n = 1; n <= fLineCount; ++n)
        fWidest = std::max(fWidest, mMeasure(mLineChars(n, mLineLength(n))));
    const tRect16& b = mGetBounds();
    mSetBounds(b.fLeft, b.fTop, ClampCoordinate(b.fLeft + fWidest + 6), b.fBottom);
}

void tTextEditMult::mClearLines()
{
    // Shrinks back as if every line break were deleted, so that setting a text again
    // does not grow the field once more.
    const tRect16& b = mGetBounds();
    const int32_t height = Rect16Height(b);
    // Ten lines of 20 in a height of 200 with a minimum of eight give max(200 - 180, min(200,
    // 160)) = 160. The inner min keeps a field already lower than the minimum from growing. This
    // needs the old fLineCount, so it comes before the reset.
    const int32_t kept = std::max(height - (fLineCount - 1) * fLineHeight, std::min(height, fMinLines * fLineHeight));
    mSetBounds(b.fLeft, b.fTop, b.fRight, b.fTop + kept);
    fLines.assign(1, 0);
    fTabs.clear();
    fLineCount = 1;
    fCurLine = 1;
    fLineStart = 0;
    fText = tString();
    mCollapse(0);
}

// Characters beyond the maximum length are dropped by mInsert. Measuring and publishing wait until
// the whole text is in, so a bound value never sees a partial text.
void tTextEditMult::mSetText(const tString& text)
{
    if (text.mCompare(fText) == 0)
        return;
    mClearLines();
    for (int32_t i = 0; i < text.mLength(); ++i) {
        mInsert(text[i], false);
        mCollapse(EditPosition(mLineLength(fCurLine)));
    }
    mUpdateWidth();
    mPublish();
    mInvalidate();
}

// Returns whether the key was used up. Escape collapses the selection but returns false, so that
// the key can go on.
bool tTextEditMult::mHandleKey(int32_t key)
{
    if (key == kKeyEscape) {
        mCollapse(fCaret);
        mInvalidate();
        return false;
    }
    // Delete is 127 and would otherwise pass as a character; the arrow keys lie below 32.
    const bool printable = (key >= 32 || key == kKeyEnter || key == kKeyTab) && key != kKeyDelete;
    const int32_t length = mLineLength(fCurLine);
    bool handled = true;
    bool erase = false;
    switch (key) {
    case kKeyHome:
        fCaret = 0;
        break;
    case kKeyEnd:
        fCaret = EditPosition(length);
        break;
    case kKeyBackspace:
        if (fCaret > 0) {
            fSelStart = static_cast<uint16_t>(fCaret - 1);
            fSelEnd = fCaret;
            --fCaret;
            erase = true;
        } else if (fCurLine > 1) {
            // Selects the break itself, which sits just past the previous line's last column. The
            // line must change first, because mDeleteSelection merges following lines into the
            // current one.
            mGoToLine(fCurLine - 1, std::numeric_limits<int32_t>::max());
            fSelStart = fCaret;
            fSelEnd = static_cast<uint16_t>(fCaret + 1);
            erase = true;
        }
        break;
    case kKeyLeft:
        if (fCaret > 0)
            --fCaret;
        else if (fCurLine > 1)
            mGoToLine(fCurLine - 1, std::numeric_limits<int32_t>::max());
        break;
    case kKeyRight:
        if (fCaret < length)
            ++fCaret;
        else if (fCurLine < fLineCount)
            mGoToLine(fCurLine + 1, 0);
        break;
    case kKeyUp:
        if (fCurLine > 1)
            mGoToLine(fCurLine - 1, fCaret);
        break;
    case kKeyDown:
        if (fCurLine < fLineCount)
            mGoToLine(fCurLine + 1, fCaret);
        break;
    case kKeyDelete:
        // At a line's end the character after the caret is the break, so Delete joins the next
        // line.
        if (fLineStart + fCaret < fText.mLength()) {
            fSelStart = fCaret;
            fSelEnd = static_cast<uint16_t>(fCaret + 1);
            erase = true;
        }
        break;
    default:
        handled = printable;
        break;
    }
    if (erase)
        mDeleteSelection();
    else if (printable)
        mInsert(static_cast<char16_t>(key), true);
    else if (handled)
        mCollapse(fCaret);
    if (handled)
        mInvalidate();
    return handled;
}

// Inserts at the caret, or does nothing when the text is full. The limit counts breaks too, and
// kMaxText allows 65534 of them, so the line count still fits 16 bits.
void tTextEditMult::mInsert(char16_t character, bool typed)
{
    if ((fMaxLength != 0 && fText.mLength() >= fMaxLength) || fText.mLength() >= kMaxText)
        return;
    if (character == kKeyEnter)
        character = kLineBreak;
    std::u16string text = mTextChars();
    const int32_t at = std::min(fLineStart + fCaret, static_cast<int32_t>(text.size()));
    // Tabs at or after the caret move before a new tab is recorded; otherwise the new one would be
    // shifted as well.
    for (int32_t& tab : fTabs)
        if (tab >= at)
            ++tab;
    text.insert(static_cast<size_t>(at), 1, character);
    fText = tString(text.c_str(), static_cast<int32_t>(text.size()));
    if (character == kTab)
        fTabs.insert(std::upper_bound(fTabs.begin(), fTabs.end(), at), at);
    int32_t& line = fLines[static_cast<size_t>(fCurLine - 1)];
    if (character == kLineBreak) {
        // Both uses of the reference come before fLines.insert, which may invalidate it. Enter at
        // column 2 of "abcd" leaves lengths 2 and 2.
        const int32_t rest = line - fCaret;
        line = fCaret;
        fLines.insert(fLines.begin() + fCurLine, rest);
        fLineStart += fCaret + 1;
        ++fCurLine;
        fCaret = 0;
        ++fLineCount;
        if (fLineCount > fMinLines) {
            const tRect16& b = mGetBounds();
            mSetBounds(b.fLeft, b.fTop, b.fRight, ClampCoordinate(b.fBottom + fLineHeight));
        }
    } else {
        ++line;
        ++fCaret;
    }
    mCollapse(fCaret);
    if (typed) {
        mUpdateWidth();
        mPublish();
    }
}

// Removes the selected characters, which must start on the current line but may run over breaks
// into later ones.
void tTextEditMult::mDeleteSelection()
{
    std::u16string text = mTextChars();
    const int32_t size = static_cast<int32_t>(text.size());
    const int32_t from = std::clamp(fLineStart + fSelStart, 0, size);
    const int32_t to = std::clamp(fLineStart + fSelEnd, from, size);
    const int32_t count = to - from;
    // Counted before the erase, while the breaks are still in the text.
    const auto breaks = static_cast<int32_t>(std::count(text.begin() + from, text.begin() + to, kLineBreak));
    text.erase(static_cast<size_t>(from), static_cast<size_t>(count));
    fText = tString(text.c_str(), static_cast<int32_t>(text.size()));

    // Tabs inside the range go before later ones slide back; a tab at the range's end would
    // otherwise move into it and be lost.
    std::erase_if(fTabs, [&](int32_t tab) { return tab >= from && tab < to; });
    for (int32_t& tab : fTabs)
        if (tab >= to)
            tab -= count;

    // The current line takes in the lines whose breaks went.
    const auto first = static_cast<size_t>(fCurLine - 1);
    // Breaks are part of count but of no line length, so they are added back. Joining "ab" and
    // "cd" gives 1 - 1 + 2 + 2 = 4.
    int32_t merged = breaks - count;
    for (size_t n = first; n <= first + static_cast<size_t>(breaks); ++n)
        merged += fLines[n];
    fLines[first] = merged;
    fLines.erase(fLines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                 fLines.begin() + static_cast<std::ptrdiff_t>(first) + 1 + breaks);
    if (breaks > 0) {
        fLineCount = static_cast<uint16_t>(fLineCount - breaks);
        const tRect16& b = mGetBounds();
        const int32_t height = Rect16Height(b);
        const int32_t kept = std::max(height - breaks * fLineHeight, std::min(height, fMinLines * fLineHeight));
        mSetBounds(b.fLeft, b.fTop, b.fRight, b.fTop + kept);
    }
    mUpdateWidth();
    mCollapse(fSelStart);
    mPublish();
}

void tTextEditMult::mSetPressed(tPoint16 point)
{
    if (fDragging != 0)
        return;
    if (!mHasFocus() && mSetFocus(this))
        mOnFocusGained();
    const tRect16& b = mGetBounds();
    // A line height of 0 would divide by zero.
    if (fLineHeight != 0) {
        const int32_t line = static_cast<uint16_t>(point.fY - b.fTop - 2) / fLineHeight + 1;
        if (line >= 1 && line <= fLineCount)
            mGoToLine(line, fCaret);
    }
    if (mHasFocus()) {
        // mColumnFromX measures the current line, so the line is chosen first.
        mCollapse(EditPosition(mColumnFromX(point.fX - b.fLeft)));
        fAnchor = fCaret;
        fDragging = 1;
        mInvalidate();
    }
    fCaret = EditPosition(std::min<int32_t>(fCaret, mLineLength(fCurLine)));
}

// Replaces the base field's drag selection with nothing.
void tTextEditMult::mTrack(tPoint16) {}

void tTextEditMult::mDraw(const tRect16* clip)
{
    tSurface* surface = mGetSurface();
    const tRect16& b = mGetBounds();
    if (mGetStage() == nullptr || surface == nullptr || clip == nullptr || Rect16Empty(IntersectRect16(b, *clip)))
        return;
    const bool focused = mHasFocus();
    int32_t state = 0;
    if (mIsDisabled())
        state = 2;
    else if ((fState & kPressed) != 0)
        state = 1;
    else if (mIsHighlighted() || focused)
        state = 3;
    DrawBevel(surface, b, state == 1, tBevelColors{mColor(3 * state), mColor(3 * state + 1), mColor(3 * state + 2)},
              clip);

    // The caret and the selection band share this row, inset 3 pixels at top and bottom.
    const int32_t rowTop = b.fTop + (fCurLine - 1) * fLineHeight + 3;
    const int32_t rowBottom = rowTop + fLineHeight - 6;
    // Filled before the text so that the characters stay visible on it.
    if (focused && mHasSelection()) {
        const tRect16 band =
            MakeRect16(b.fLeft + mColumnX(fSelStart) + 3, rowTop, b.fLeft + mColumnX(fSelEnd) + 3, rowBottom);
        surface->mFillFramed(mColor(0), &band, clip, 0, 0, 0);
    }
    for (int32_t n = 1; n <= fLineCount; ++n) {
        const std::u16string line = mLineChars(n, mLineLength(n));
        if (line.empty())
            continue;
        tRect16 box = MakeRect16(b.fLeft, b.fTop + (n - 1) * fLineHeight, b.fRight, b.fBottom);
        InsetRect16(box, 3, 3);
        fLabel.mDrawForObject(this, tString(line.c_str(), static_cast<int32_t>(line.size())), box, clip);
    }
    if (focused) {
        const uint16_t ink = tTextRecord::ToPixel16(fLabel.fColors[0]);
        const int32_t x = b.fLeft + mColumnX(fCaret) + 3;
        surface->mDrawLine(ink, x, rowTop, x, rowBottom, 1, clip);
        surface->mDrawLine(ink, x + 1, rowTop, x + 1, rowBottom, 1, clip);
    }
}

void tTextEditMult::mLoadFromAsset(int32_t assetId)
{
    // Before the load: binding the value takes its text, whose lines must grow the field.
    fLineHeight = 20;
    fMinLines = 8;
    tTextEdit::mLoadFromAsset(assetId);
}
