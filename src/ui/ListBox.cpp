/*
 * Keeps text rows in a vector and draws the slice that begins at fTop, handing each row in a draw
 * record to the virtual mDrawItem, where the select list puts in its highlight. Inserting or
 * removing a row recomputes the visible-row count and highest top from the bounds and line height
 * and passes the range to the scroll bar. Scroll notifications come back through mHandleScroll,
 * which moves fTop and sends the new position to the bar. The visible-row count is cached, so the
 * font and bounds should be in place before rows are added.
 */
#include "ui/ListBox.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/ScrollBar.h"
#include "ui/SiblingSearch.h"
#include "ui/StateLabels.h"
#include "ui/UICommands.h"
#include "ui/UIFont.h"

#include <algorithm>

namespace {

// Normal text (31, 31, 31), selected text (31, 31, 0), backgrounds black and (7, 7, 0),
// no fills.
constexpr tListRowStyle kDefaultRowStyle{
    ListColour(31, 31, 31), ListColour(31, 31, 0), ListColour(0, 0, 0), ListColour(7, 7, 0), 0, 0};

// Codes 2, 3 and 4 become the base 128 plus 1, 2 and 3; any other code gives plain 128.
// mDrawRowText subtracts the base again, so code 3 is stored as 130 and reaches the font drawing
// as 2.
int32_t DrawFlagsOfAlignmentCode(uint32_t code)
{
    switch (code) {
    case 2:
        return 129;
    case 3:
        return 130;
    case 4:
        return 131;
    default:
        return tListBox_Base::kBaseDrawFlags;
    }
}

int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

tListBox_Base::tListBox_Base()
{
    // The default style must exist before any row is inserted, because mEnsureStyle copies it;
    // reading it from an empty map would create an all-zero style instead.
    fStyles.emplace(kDefaultStyle, kDefaultRowStyle);
}

tListBox_Base::~tListBox_Base()
{
    fItems.clear();
    // Only a font obtained through FindUIFont is given back; one passed to mSetFont stays with its
    // caller.
    if (fOwnsFont)
        ReleaseUIFont(fFont);
}

void tListBox_Base::mSetFont(tBitmapFont* font)
{
    if (fOwnsFont)
        ReleaseUIFont(fFont);
    // The cached visible-row count still reflects the previous line height until a row is inserted
    // or removed or mRecomputeRange is called.
    fFont = font;
    fOwnsFont = false;
}

void tListBox_Base::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    // A cast of another kind, or none, ends the load here with the font, colours and scroll bar
    // name as they were.
    const auto* asset = dynamic_cast<const tStaticTextAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    SetRect16(fBounds, fBounds.fLeft, fBounds.fTop, fBounds.fLeft + asset->fWidth, fBounds.fTop + asset->fHeight);
    const tTextRecord& record = asset->fTextRecord;
    // The style word's top byte is the alignment code and its low byte the font number: 0x03000008
    // gives alignment 3 and font 8.
    fDrawFlags = DrawFlagsOfAlignmentCode((record.fStyleWord >> 24) & 0xFF);
    if (fOwnsFont)
        ReleaseUIFont(fFont);
    fFont = FindUIFont(nullptr, static_cast<int32_t>(record.fStyleWord & 0xFF));
    fOwnsFont = fFont != nullptr;
    tListRowStyle& standard = fStyles[kDefaultStyle];
    // Zero means the asset sets no colour and the current one stays. Black built by ListColour is
    // 0x80000000, so it still counts as a colour.
    if (record.fColors[0] != 0)
        standard.fText = record.fColors[0];
    if (record.fColors[1] != 0)
        standard.fSelectedText = record.fColors[1];
    // Only the name is stored; the lookup waits for mGetScrollBar, so the bar may join the parent
    // after this load.
    fScrollBarName = record.fText;
}

int32_t tListBox_Base::mGetRowHeight() const
{
    // The floor of 1 keeps the divisions by row height valid and makes the drawing loop advance.
    return fFont != nullptr ? std::max(1, fFont->mGetLineHeight()) : kNoFontRowHeight;
}

tScrollBar* tListBox_Base::mGetScrollBar()
{
    if (fScrollBar == nullptr && fScrollBarName.mLength() != 0) {
        fScrollBar = dynamic_cast<tScrollBar*>(FindSiblingByName(*this, fScrollBarName));
        // The name is dropped whether or not a bar was found, so a failed search is not repeated
        // on every call; a new name starts another one.
        fScrollBarName = tString();
    }
    return fScrollBar;
}

void tListBox_Base::mRecomputeRange(bool redraw)
{
    // The division drops a partly visible last row: 35 / 7 and 38 / 7 both give 5. With 20 rows
    // the highest top is then 15; with 3 rows the difference is -2 and becomes 0.
    fVisibleRows = Rect16Height(fBounds) / mGetRowHeight();
    const int32_t maximum = mGetCount() - fVisibleRows;
    fMaximumTop = maximum < 1 ? 0 : maximum;
    if (tScrollBar* bar = mGetScrollBar())
        bar->mSetRange(0, fMaximumTop, redraw);
}

void tListBox_Base::mMoveThumb()
{
    if (tScrollBar* bar = mGetScrollBar())
        bar->mSetPosition(fTop, true);
}

int32_t tListBox_Base::mInsertItem(const tString* text, int16_t style, uint32_t data, int32_t position)
{
    // Must be measured before the row goes in. With 5 visible rows, 5 rows and top 0, the list is
    // at its end (0 == 5 - 5), so a sixth row scrolls the top to 1.
    const bool atEnd = fTop == mGetCount() - fVisibleRows;
    mEnsureStyle(style);
    tListItem item;
    if (text != nullptr)
        item.fText = *text;
    // Stored unsigned, so the default key -1 becomes 65535; the drawing code casts it back before
    // the style lookup.
    item.fStyle = static_cast<uint16_t>(style);
    item.fData = data;
    const bool append = position < 0 || position >= mGetCount();
    if (append)
        fItems.push_back(std::move(item));
    else
        fItems.insert(fItems.begin() + position, std::move(item));
    mInvalidate();
    if (fAutoScroll && atEnd)
        mEnsureVisible(mGetCount() - 1);
    mRecomputeRange(true);
    mInvalidate();
    return append ? mGetCount() - 1 : position;
}

bool tListBox_Base::mRemoveAt(int32_t index)
{
    if (index < 0 || index >= mGetCount())
        return false;
    // Removing the top row brings the row before it into view: with top 4, removing row 4 leaves
    // top 3. Row 0 has no predecessor, so the top stays 0.
    if (index == fTop && fTop != 0)
        --fTop;
    fItems.erase(fItems.begin() + index);
    mInvalidate();
    // The range goes to the bar before the position, which is meant for the shortened list.
    mRecomputeRange(false);
    mMoveThumb();
    return true;
}

void tListBox_Base::mClear()
{
    fItems.clear();
    mInvalidate();
}

bool tListBox_Base::mSetTop(int32_t index)
{
    // Any existing row may be the top, even past fMaximumTop: 19 is accepted for 20 rows with 5
    // visible.
    if (index < 0 || index >= mGetCount())
        return false;
    if (index == fTop)
        return true;
    fTop = index;
    mMoveThumb();
    mInvalidate();
    return true;
}

void tListBox_Base::mEnsureVisible(int32_t index)
{
    // Scrolls no further than needed: a row above becomes the top, a row below becomes the last
    // full one. With top 0 and 5 visible rows, index 5 gives top 5 + 1 - 5 = 1.
    if (index < fTop)
        mSetTop(index);
    else if (static_cast<int64_t>(index) >= static_cast<int64_t>(fTop) + fVisibleRows)
        mSetTop(ClampToInt(static_cast<int64_t>(index) + 1 - fVisibleRows));
}

int32_t tListBox_Base::mGetTextWidth(const tString& text) const
{
    return fFont != nullptr ? fFont->mGetTextWidth(text.mGetData(), text.mLength()) : 0;
}

const tString* tListBox_Base::mGetItemText(int32_t index) const
{
    if (index < 0 || index >= mGetCount())
        return nullptr;
    const tListItem& item = fItems[static_cast<size_t>(index)];
    // The pointer leads into the row vector, so it must not be kept across an insertion or
    // removal.
    return item.fText ? &*item.fText : nullptr;
}

void tListBox_Base::mSetItemStyle(int32_t index, int16_t style)
{
    if (index >= 0 && index < mGetCount()) {
        fItems[static_cast<size_t>(index)].fStyle = static_cast<uint16_t>(style);
        mEnsureStyle(style);
    }
    mInvalidate();
}

int32_t tListBox_Base::mGetItemStyle(int32_t index) const
{
    // A row in the default style answers 65535, which keeps -1 free to mean no row.
    return index >= 0 && index < mGetCount() ? fItems[static_cast<size_t>(index)].fStyle : -1;
}

uint32_t tListBox_Base::mGetItemData(int32_t index) const
{
    return index >= 0 && index < mGetCount() ? fItems[static_cast<size_t>(index)].fData : 0;
}

bool tListBox_Base::mSetItemData(int32_t index, uint32_t data)
{
    if (index < 0 || index >= mGetCount())
        return false;
    fItems[static_cast<size_t>(index)].fData = data;
    return true;
}

void tListBox_Base::mSetStyle(int16_t key, const tListRowStyle& style)
{
    fStyles[key] = style;
    mInvalidate();
}

tListRowStyle tListBox_Base::mGetStyle(int16_t key)
{
    // The lookup inserts a missing key, and a later mEnsureStyle then finds it present and leaves
    // it at zeros.
    return fStyles[key];
}

void tListBox_Base::mEnsureStyle(int16_t key)
{
    // The copy is taken once; later changes to the default style do not reach keys that already
    // exist.
    if (!fStyles.contains(key))
        fStyles.emplace(key, fStyles[kDefaultStyle]);
}

bool tListBox_Base::mHandleScroll(const tUIEvent& event)
{
    // The target word is compared first; the sender is only looked up among the live bars.
    if (event.mType() != nUIEvent::kScroll || event.mObject<tObjBase>(7) != this ||
        !tScrollBar::IsLive(event.mObject<void>(4)))
        return false;
    // Held in 64 bits so that adding or subtracting a page cannot overflow.
    const int64_t top = fTop;
    int64_t wanted = top;
    // Known codes answer true even when the top is at its limit and nothing moves; an unknown code
    // answers false.
    switch (event.mWord(5)) {
    case 1:
    case 2:
    case tScrollBar::kReleased:
    case 9:
        return true;
    case tScrollBar::kLineUp:
        if (top > 0)
            wanted = top - 1;
        break;
    case tScrollBar::kLineDown:
        if (top < fMaximumTop)
            wanted = top + 1;
        break;
    case tScrollBar::kPageBefore:
        if (top > 0)
            wanted = std::max<int64_t>(top - fVisibleRows, 0);
        break;
    case tScrollBar::kPageAfter:
        if (top < fMaximumTop)
            wanted = std::min<int64_t>(top + fVisibleRows, fMaximumTop);
        break;
    case tScrollBar::kMoved:
        // A dragged value may name any existing row, not just those up to fMaximumTop; a value
        // outside the rows is accepted but ignored.
        if (event.mWord(6) >= 0 && event.mWord(6) < mGetCount())
            wanted = event.mWord(6);
        break;
    default:
        return false;
    }
    if (wanted != top) {
        fTop = static_cast<int32_t>(wanted);
        mMoveThumb();
        mInvalidate();
    }
    return true;
}

bool tListBox_Base::mHandleEvent(tUIEvent& event)
{
    return mHandleScroll(event);
}

void tListBox_Base::mDraw(const tRect16* dirty)
{
    const tRect16 clip = dirty != nullptr ? IntersectRect16(fBounds, *dirty) : fBounds;
    // The test of fTop against the count also covers an empty list.
    if (Rect16Empty(clip) || fFont == nullptr || fSurface == nullptr || fTop < 0 || fTop >= mGetCount())
        return;
    const int32_t height = mGetRowHeight();
    const int32_t stop = std::min<int32_t>(fBounds.fBottom, clip.fBottom);
    int32_t y = fBounds.fTop;
    // Rows above the dirty area are stepped over without drawing, and the loop ends at its lower
    // edge. A last row that does not fit is cut to the bounds: 38 pixels with rows of 7 show 3
    // pixels of a sixth.
    for (int32_t row = fTop; row < mGetCount() && y < stop; ++row, y += height) {
        tListDrawRecord record;
        record.fSurface = fSurface;
        // The record points at this local clip and into the row vector, so it is valid only during
        // the mDrawItem call.
        record.fClip = &clip;
        record.fRow = row;
        record.fRect = IntersectRect16(MakeRect16(fBounds.fLeft, y, fBounds.fRight, y + height), fBounds);
        record.fItem = &fItems[static_cast<size_t>(row)];
        if (Rect16Overlaps(record.fRect, clip))
            mDrawItem(record);
    }
}

void tListBox_Base::mFillRow(const tListDrawRecord& record, uint32_t colour) const
{
    record.fSurface->mFillFramed(tTextRecord::ToPixel16(colour), &record.fRect, record.fClip, 0, 0, 0);
}

void tListBox_Base::mDrawRowText(const tListDrawRecord& record, const tString& text, uint32_t colour, bool split) const
{
    const tRect16 area = IntersectRect16(record.fRect, *record.fClip);
    const uint16_t pixel = tTextRecord::ToPixel16(colour);
    const int32_t left = record.fRect.fLeft;
    const int32_t width = Rect16Width(record.fRect);
    const int32_t dollar = split ? text.mFind("$", 0) : -1;
    if (dollar >= 0 && dollar < text.mLength()) {
        // Both halves pass 0 as flags, so a split row ignores the list's alignment. In "Alpha$120"
        // the '$' is at 5: "Alpha" goes left, "120" into the score column, and the '$' itself is
        // not drawn.
        DrawFontText(record.fSurface, fFont, left, record.fRect.fTop, width, pixel, 0, text.mSubString(0, dollar),
                     area);
        DrawFontText(record.fSurface, fFont, left + tListBox_Select::kScoreColumn, record.fRect.fTop,
                     width - tListBox_Select::kScoreColumn, pixel, 0, text.mRight(dollar + 1), area);
        return;
    }
    DrawFontText(record.fSurface, fFont, left, record.fRect.fTop, width, pixel, fDrawFlags - kBaseDrawFlags, text,
                 area);
}

bool tListBox_Base::mDrawItem(const tListDrawRecord& record)
{
    // A row without text gets no background either, even when its style asks for a fill.
    if (!record.fItem->fText || record.fItem->fText->mLength() == 0)
        return false;
    const tListRowStyle style = mGetStyle(static_cast<int16_t>(record.fItem->fStyle));
    if (style.fFillNormal != 0)
        mFillRow(record, style.fBackground);
    mDrawRowText(record, *record.fItem->fText, style.fText, false);
    return true;
}

// The select list.

tListBox_Select::tListBox_Select()
{
    mSetState(mGetState() | kMouse | kHitBounds);
}

bool tListBox_Select::mDrawItem(const tListDrawRecord& record)
{
    if (!record.fItem->fText || record.fItem->fText->mLength() == 0 || !mIsShown())
        return false;
    const tListRowStyle style = mGetStyle(static_cast<int16_t>(record.fItem->fStyle));
    const bool selected = record.fRow == fSelection;
    // The two fills are switched separately; the default style has both off, so its selection
    // shows only in the text colour.
    if (selected ? style.fFillSelected != 0 : style.fFillNormal != 0)
        mFillRow(record, selected ? style.fSelectedBackground : style.fBackground);
    mDrawRowText(record, *record.fItem->fText, selected ? style.fSelectedText : style.fText, true);
    return true;
}

bool tListBox_Select::mHandleEvent(tUIEvent& event)
{
    // Scrolling comes before the shown and selectable tests, so a hidden or unselectable list
    // still follows its bar.
    if (mHandleScroll(event))
        return true;
    if (!mIsShown() || !fSelectable || !event.mIsMouse())
        return false;
    const int32_t type = event.mType();
    const int32_t x = event.mWord(1);
    const int32_t y = event.mWord(2);
    if (!PointInRect16(fBounds, x, y))
        return false;
    // A left press inside is claimed without selecting; a right press is not claimed, though a
    // right release selects.
    if (type == nUIEvent::kLeftDown)
        return true;
    if (type != nUIEvent::kLeftUp && type != nUIEvent::kRightUp)
        return false;
    // The point lies inside the bounds, so the offset is not negative. At 17 pixels down with rows
    // of 7, 17 / 7 = 2, and a top of 3 makes it row 5.
    const int64_t row = static_cast<int64_t>(y - fBounds.fTop) / mGetRowHeight() + mGetTop();
    if (row < 0 || row >= mGetCount())
        return false;
    fSelection = static_cast<int32_t>(row);
    mInvalidate();
    // Releasing over the row already selected reports it again.
    if (fPostEvents)
        PostUICommand(kSelectionCommand, static_cast<uint32_t>(mGetAssetId()), static_cast<uint32_t>(fSelection),
                      static_cast<uint32_t>(type));
    if (fCallback)
        if (const tString* text = mGetSelectedText())
            fCallback(*text);
    return true;
}

void tListBox_Select::mClear()
{
    tListBox_Base::mClear();
    fSelection = -1;
}

int32_t tListBox_Select::mInsertItem(const tString* text, int16_t style, uint32_t data, int32_t position)
{
    const int32_t at = tListBox_Base::mInsertItem(text, style, data, position);
    if (at < 0)
        return at;
    // A row inserted at or before the selection pushes it down, so the same row stays selected.
    // With no selection, row 0 is chosen without a command or callback.
    if (fSelection >= at)
        ++fSelection;
    else if (fSelection == -1 && mGetCount() > 0)
        fSelection = 0;
    return at;
}

bool tListBox_Select::mRemoveAt(int32_t index)
{
    if (!tListBox_Base::mRemoveAt(index))
        return false;
    // The count is already reduced here. Removing the selected row selects its successor, or the
    // new last row if it was last; removing the only row takes 0 to -1.
    if (fSelection > index || (fSelection == index && fSelection >= mGetCount()))
        --fSelection;
    return true;
}

void tListBox_Select::mSetShown(bool shown)
{
    if (!shown && mIsShown()) {
        mHide();
    } else if (shown && !mIsShown()) {
        mSetState(mGetState() | kShown);
        mInvalidate();
    }
}

void tListBox_Select::mSetSelectionNotify(bool postEvents, tSelectionCallback callback)
{
    fPostEvents = postEvents;
    fCallback = std::move(callback);
    // A selection made earlier by an insertion was not announced, so the new callback hears of it
    // here; no command is posted.
    if (fCallback)
        if (const tString* text = mGetSelectedText())
            fCallback(*text);
}

int32_t tListBox_Select::mSetSelection(int32_t index)
{
    if (index < 0 || index >= mGetCount())
        return -1;
    // A selection set by the screen shows at once, as one the pointer makes does.
    if (fSelection != index)
        mInvalidate();
    // Unlike a release, this neither posts the command nor calls the callback.
    fSelection = index;
    return index;
}
