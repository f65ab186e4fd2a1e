/*
 * Draws the selected entry of a list value and, on a press, builds a column of row buttons on the
 * current stage. mOnNotify copies the value into fShown, which drawing and opening then read. A
 * picked row only posts a command and closes the list, so the selection shown changes with a later
 * notification. Rows are known both to fItems and to the stage: closing hides them, the next
 * opening or the list's destructor deletes them, and a row deleted by any route takes itself out
 * of fItems.
 */
#include "ui/DropList.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/PushButtons.h"
#include "ui/UICommands.h"
#include "ui/UIStageStrings.h"

#include <algorithm>

namespace {

tDropPiece PieceOf(uint32_t id)
{
    tDropPiece piece;
    // The piece borrows the cast's sprite data by pointer. Id 0 or a missing sprite leaves it null
    // with all sizes 0.
    const void* sprite = id != 0 ? gCastMgr.mFindItemData(id) : nullptr;
    if (sprite == nullptr)
        return piece;
    const tUISpriteHeader header = tUISpriteHeader::Read(static_cast<const uint8_t*>(sprite));
    piece.fSprite = sprite;
    piece.fWidth = header.fWidth;
    piece.fHeight = header.fHeight;
    piece.fHotX = header.fHotX;
    piece.fHotY = header.fHotY;
    return piece;
}

}  // namespace

// The rows.

tDropItem::tDropItem(tDropList& owner, int32_t index, const tString& text, const tDropPieces& pieces, int32_t x,
                     int32_t y, int32_t width)
    : fOwner(owner),
      fIndex(index),
      fText(text),
      fPieces(pieces)
{
    // Changes only this row's copy of the pieces. With the base's hot spot less one, the row's
    // left edge falls one unit to the right of the base's own.
    for (tDropPiece* piece : {&fPieces.fLeft, &fPieces.fMiddle, &fPieces.fRight})
        piece->fHotX = fPieces.fBase.fHotX - 1;
    const int32_t fixed = fPieces.fLeft.fWidth + fPieces.fRight.fWidth;
    int32_t total = fixed + fPieces.fMiddle.fWidth;
    // The count is rounded up by adding one, so an exact fit gets a spare middle. With ends of 6
    // and a middle of 10, a width of 45 gives (45 - 12) / 10 + 1 = 4 middles and a total of 52.
    // The zero test guards the division.
    if (total < width && fPieces.fMiddle.fWidth != 0) {
        fMiddleCount = (width - fixed) / fPieces.fMiddle.fWidth + 1;
        total = fPieces.fMiddle.fWidth * fMiddleCount + fixed;
    }
    mSetState(mGetState() | kHitBounds);
    SetPoint16(fPosition, x, y);
    const int32_t left = x - fPieces.fLeft.fHotX;
    const int32_t top = y - fPieces.fLeft.fHotY;
    SetRect16(fBounds, left, top, left + total, top + fPieces.fLeft.fHeight);
    if (tStageBase* stage = GetCurrentUIStage())
        stage->mAddChild(this);
}

tDropItem::~tDropItem()
{
    // Leaves the list first, so that it keeps no pointer to a row the stage deletes. When
    // mDeleteItems is the caller, the row is no longer in fItems and nothing is found.
    fOwner.mForgetItem(this);
    // Deleted by its list while the stage waits to delete both (a cleared stage).
    if (auto* stage = dynamic_cast<tMainStage*>(GetCurrentUIStage()))
        stage->mForgetDeferred(this);
    if (fParent != nullptr)
        fParent->mRemoveChild(this, false);
}

void tDropItem::mDraw(const tRect16* clip)
{
    if (fSurface == nullptr)
        return;
    if (fPieces.fLeft.fSprite != nullptr && fPieces.fMiddle.fSprite != nullptr && fPieces.fRight.fSprite != nullptr) {
        int32_t x = fPosition.fX;
        fSurface->mDrawSprite(fPieces.fLeft.fSprite, x, fPosition.fY, clip, 0, 1);
        x += fPieces.fLeft.fWidth;
        for (int32_t i = 0; i < fMiddleCount; ++i, x += fPieces.fMiddle.fWidth)
            fSurface->mDrawSprite(fPieces.fMiddle.fSprite, x, fPosition.fY, clip, 0, 1);
        fSurface->mDrawSprite(fPieces.fRight.fSprite, x, fPosition.fY, clip, 0, 1);
    }
    fOwner.mDrawEntryText(fText, fBounds, clip);
}

// Posts the entry's index in the whole list, not its place among the visible rows. mClose hides
// the rows without deleting them, so this row still exists when the call returns.
void tDropItem::mPress(tPoint16)
{
    PostUICommand(static_cast<uint32_t>(fOwner.mGetShownData().fSelectionCommand), static_cast<uint32_t>(fIndex));
    fOwner.mClose();
}

// The list.

tDropList::~tDropList()
{
    mDeleteItems();
}

// Empties fItems before deleting, because each row's destructor calls mForgetItem, which would
// otherwise erase from the vector being walked.
void tDropList::mDeleteItems()
{
    std::vector<tDropItem*> items;
    items.swap(fItems);
    for (tDropItem* item : items)
        delete item;
}

void tDropList::mForgetItem(const tDropItem* item)
{
    std::erase(fItems, item);
}

void tDropList::mSetEntryLabel(const tString& text, uint16_t colour, uint32_t fontWord)
{
    fEntryLabel.mSetFromText(text, colour, fontWord);
}

void tDropList::mLoadFromAsset(int32_t assetId)
{
    // The base load must run first: the label it sets up is dropped again below.
    tValueBtn::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    // The asset's text styles the entries; the button itself draws none.
    DropLoadedLabel(*this);
    const tString& entry = asset->fLabel.fText;
    if (entry.mLength() != 0)
        mSetEntryLabel(UIStageVariant(entry, 0), LabelColour(asset->fLabel), LabelFontWord(asset->fLabel));
    // From here on mOpen uses these stored pieces; a list that was never loaded reads its sprites
    // at each opening.
    fPieces = mPiecesFromSprites();
    fHasPieces = true;
}

tDropPieces tDropList::mPiecesFromSprites() const
{
    const std::vector<uint32_t>& states = const_cast<tDropList*>(this)->mGetSprites().mGetLists().fNormal;
    const auto state = [&states](std::size_t k) { return k < states.size() ? PieceOf(states[k]) : tDropPiece{}; };
    // The values follow the field order: base, left, middle, right. An index past the end of the
    // sprite list gives an empty piece.
    return tDropPieces{state(0), state(6), state(5), state(4)};
}

bool tDropList::mHandleEvent(tUIEvent& event)
{
    // Names tControl directly, so any event handling of the classes in between is passed over.
    return tControl::mHandleEvent(event);
}

// The cases fall through from the widest update to the narrowest. Attaching enables the list and
// then does all that new entries need; new entries also refresh the selection, count and commands.
// A plain change keeps the entries already held.
void tDropList::mOnNotify(int32_t code)
{
    auto* data = dynamic_cast<tDropListData*>(mGetNotifier());
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        [[fallthrough]];
    case tDropListData::kListChanged:
        mUpdateState();
        if (data != nullptr)
            fShown.fEntries = data->Get().fEntries;
        // Open rows carry texts and indices of the old entries, so they must not stay pickable.
        if (fOpen)
            mClose();
        [[fallthrough]];
    case tNotifier::kChanged:
        mUpdateState();
        if (data != nullptr) {
            const tListData value = data->Get();
            if (value.fSelected != fShown.fSelected) {
                fShown.fSelected = value.fSelected;
                mInvalidate();
            }
            // These need no redraw, as they are read only at the next press, opening or pick.
            fShown.fVisibleCount = value.fVisibleCount;
            fShown.fSelectionCommand = value.fSelectionCommand;
            fShown.fOpenCommand = value.fOpenCommand;
        }
        break;
    case tNotifier::kDetached:
        mSetDisabled(1);
        break;
    default:
        break;
    }
}

void tDropList::mPress(tPoint16)
{
    PostUICommand(static_cast<uint32_t>(fShown.fOpenCommand), 0);
    if (fOpen) {
        mClose();
        return;
    }
    fClosedBounds = fBounds;
    // Set before mOpen, which may call mClose itself for a single row; set afterwards, it would
    // leave a closed list marked open.
    fOpen = true;
    mOpen();
}

// Picks the range first..last around the selected entry, then places the rows so that the selected
// one lies one height below the list's position. Example: y 100, height 20, 6 visible, entry 10
// selected. The limits 4, 3 and 10 give above = 3, so the range is 7..12. With 11 entries it moves
// back to 5..10, topY is 100 - 5 * 20 = 0, and the rows run from y = 20 to 120.
void tDropList::mOpen()
{
    mDeleteItems();
    const int32_t height = Rect16Height(fClosedBounds);
    // The height is a divisor below, so zero must not get past this point.
    if (height <= 0)
        return;
    const int64_t y0 = fPosition.fY;
    const int32_t selected = fShown.fSelected;
    // Rows wanted before the selected one, limited by the room over the list, half the visible
    // count and the number of entries ahead of it.
    int64_t above = y0 / height - 1;
    above = std::min<int64_t>(above, fShown.fVisibleCount / 2);
    above = std::min<int64_t>(above, selected);
    int64_t first = selected - above;
    int64_t last = first + fShown.fVisibleCount - 1;
    const int32_t count = fShown.fEntries != nullptr ? static_cast<int32_t>(fShown.fEntries->size()) : 0;
    fFirstShown = static_cast<int32_t>(first);
    fLastShown = static_cast<int32_t>(last);
    if (count == 0)
        return;
    if (last >= count) {
        // Moves the start back by as much as the end ran over, so the column stays full where
        // enough entries exist.
        first = std::max<int64_t>(first - (last - (count - 1)), 0);
        last = count - 1;
    }
    first = std::max<int64_t>(first, 0);
    fFirstShown = static_cast<int32_t>(first);
    fLastShown = static_cast<int32_t>(last);
    // The rows run on from the top recomputed after a move back, the selected one still
    // just below the list.
    const int64_t topY = y0 - (selected - first) * height;
    // Without a font this stays 0, and each row keeps a single middle piece.
    int32_t widest = 0;
    if (tBitmapFont* font = fEntryLabel.mGetFont())
        for (int64_t i = first; i <= last; ++i) {
            const tString& text = (*fShown.fEntries)[static_cast<std::size_t>(i)];
            widest = std::max(widest, font->mGetTextWidth(text.mGetData(), text.mLength()));
        }
    const tDropPieces pieces = fHasPieces ? fPieces : mPiecesFromSprites();
    for (int64_t i = first; i <= last; ++i) {
        const int64_t y = topY + (i - first + 1) * height;
        fItems.push_back(new tDropItem(*this, static_cast<int32_t>(i), (*fShown.fEntries)[static_cast<std::size_t>(i)],
                                       pieces, fPosition.fX, static_cast<int32_t>(y), widest));
    }
    if (fItems.size() == 1)
        mClose();
}

void tDropList::mClose()
{
    fOpen = false;
    for (tDropItem* item : fItems)
        item->mHide();
    // mPress saved these bounds on opening, and each mDraw since has refreshed them.
    fBounds = fClosedBounds;
}

void tDropList::mDrawEntryText(const tString& text, const tRect16& bounds, const tRect16* clip) const
{
    tBitmapFont* font = fEntryLabel.mGetFont();
    const tRect16 area = clip != nullptr ? IntersectRect16(bounds, *clip) : bounds;
    if (font == nullptr || fSurface == nullptr || Rect16Empty(area))
        return;
    // The text is placed from the full bounds and only cut by area, so a partly covered row does
    // not shift its text.
    const int32_t top = tStateLabelSet::LabelTop(bounds, font->mGetLineHeight(), fEntryLabel.mGetY());
    DrawFontText(fSurface, font, bounds.fLeft + fEntryLabel.mGetX(), top, Rect16Width(bounds), fEntryLabel.mGetColour(),
                 fEntryLabel.mGetAlignment(), text, area);
}

void tDropList::mDraw(const tRect16* clip)
{
    // Calls tObjBase directly, so no drawing from the button classes in between is run.
    tObjBase::mDraw(clip);
    fClosedBounds = fBounds;
    const int32_t count = fShown.fEntries != nullptr ? static_cast<int32_t>(fShown.fEntries->size()) : 0;
    // A selection outside the entries, such as -1, or a list without entries draws no text.
    if (fShown.fSelected < 0 || fShown.fSelected >= count)
        return;
    mDrawEntryText((*fShown.fEntries)[static_cast<std::size_t>(fShown.fSelected)], fBounds, clip);
}
