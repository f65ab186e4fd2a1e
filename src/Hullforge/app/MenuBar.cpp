/*
 * Lays out, hit-tests and paints a menu bar with one drop-down and one submenu level. The whole
 * state is the open title, the open submenu row and the hovered entry; rectangles are worked out
 * from it on each call, so painting and mouse handling agree on where a row is. Mouse and key
 * events change that state and answer whether the menu used them. A chosen id goes out through the
 * fChoose callback.
 */
#include "Hullforge/app/MenuBar.h"

#include "Hullforge/app/OverlayPaint.h"
#include "Hullforge/app/Trackball.h"
#include "Vantor/UI/Text/GLDC.h"

using namespace nOverlayPaint;

namespace {

constexpr int32_t kTextInset = 3;    // text top below a row's top
constexpr int32_t kHintMargin = 18;  // key hints and arrows end this far from the right

// Right and bottom edges are outside, so a point on the border of two rows belongs to the lower
// one alone, and an empty rectangle holds no point.
bool Inside(const tGLRect& rect, int32_t x, int32_t y)
{
    return x >= rect.fLeft && x < rect.fRight && y >= rect.fTop && y < rect.fBottom;
}

int32_t RowHeight(const tMenuEntry& entry)
{
    return entry.mIsSeparator() ? tMenuBar::kSeparatorHeight : tMenuBar::kRowHeight;
}

// A tick in the mark column of a row: two strokes two pixels wide.
void DrawTick(tGLDC& dc, int32_t x, int32_t y, uint32_t rgb)
{
    // Columns x to x+2 step down from y+3 to y+5, then columns x+3 to x+7 climb from y+4 to y: a
    // tick 8 wide and 7 high.
    for (int32_t i = 0; i < 3; ++i)
        Fill(dc, {x + i, y + 3 + i, x + i + 1, y + 5 + i}, rgb);
    for (int32_t i = 0; i < 5; ++i)
        Fill(dc, {x + 3 + i, y + 4 - i, x + 4 + i, y + 6 - i}, rgb);
}

}  // namespace

// Rows differ in height, so the position is found by adding up the rows above. The 2-pixel inset
// leaves room for the box's frame; an index outside the menu gives an empty rectangle.
tGLRect MenuRowRect(const tMenuEntry& menu, int32_t index, int32_t left, int32_t top, int32_t width)
{
    int32_t y = top + 2;
    for (int32_t i = 0; i < static_cast<int32_t>(menu.fItems.size()); ++i) {
        const int32_t height = RowHeight(menu.fItems[static_cast<size_t>(i)]);
        if (i == index)
            return {left + 2, y, left + width - 2, y + height};
        y += height;
    }
    return {};
}

int32_t MenuDropHeight(const tMenuEntry& menu)
{
    // The 2 pixels above the first row and 2 below the last; keep in step with the inset in
    // MenuRowRect.
    int32_t height = 4;
    for (const tMenuEntry& item : menu.fItems)
        height += RowHeight(item);
    return height;
}

tMenuBar::tMenuBar(tViewerMenu& menu) : fMenu(menu) {}

// The width does not depend on the caption, so no text is measured. The index is not checked.
tGLRect tMenuBar::TitleRect(int32_t menu)
{
    const int32_t left = 4 + menu * kTitleWidth;
    return {left, 0, left + kTitleWidth, kBarHeight};
}

const tMenuEntry* tMenuBar::mOpenEntry() const
{
    if (fOpen < 0 || fOpen >= static_cast<int32_t>(fMenu.mBar().size()))
        return nullptr;
    return &fMenu.mBar()[static_cast<size_t>(fOpen)];
}

// Null unless the open menu's row fSubmenu really is a submenu; layout, hit test and drawing rely
// on this check.
const tMenuEntry* tMenuBar::mSubmenuEntry() const
{
    const tMenuEntry* open = mOpenEntry();
    if (!open || fSubmenu < 0 || fSubmenu >= static_cast<int32_t>(open->fItems.size()))
        return nullptr;
    const tMenuEntry* entry = &open->fItems[static_cast<size_t>(fSubmenu)];
    return entry->mIsSubmenu() ? entry : nullptr;
}

tGLRect tMenuBar::mDropRect() const
{
    const tMenuEntry* open = mOpenEntry();
    if (!open)
        return {};
    const int32_t left = TitleRect(fOpen).fLeft;
    return {left, kBarHeight, left + kDropWidth, kBarHeight + MenuDropHeight(*open)};
}

tGLRect tMenuBar::mSubmenuRowRect(int32_t item) const
{
    const tMenuEntry* open = mOpenEntry();
    const tGLRect drop = mDropRect();
    return open ? MenuRowRect(*open, item, drop.fLeft, drop.fTop, kDropWidth) : tGLRect{};
}

tGLRect tMenuBar::mSubmenuRect() const
{
    const tMenuEntry* sub = mSubmenuEntry();
    if (!sub)
        return {};
    const tGLRect row = mSubmenuRowRect(fSubmenu);
    const int32_t left = mDropRect().fRight - 3;
    // Taking off the 2-pixel inset puts the submenu's first row level with the row that opened it.
    // Its left edge overlaps the drop-down by 3 pixels.
    return {left, row.fTop - 2, left + kDropWidth, row.fTop - 2 + MenuDropHeight(*sub)};
}

// Finds only items that are on show, looking in the submenu first; a closed menu, an unknown id or
// id 0 gives an empty rectangle.
tGLRect tMenuBar::mItemRect(int32_t id) const
{
    auto find = [id](const tMenuEntry* menu, const tGLRect& box) -> tGLRect {
        if (!menu)
            return {};
        for (size_t i = 0; i < menu->fItems.size(); ++i)
            if (menu->fItems[i].fId == id && id != 0)
                return MenuRowRect(*menu, static_cast<int32_t>(i), box.fLeft, box.fTop, kDropWidth);
        return {};
    };
    const tGLRect inSub = find(mSubmenuEntry(), mSubmenuRect());
    return inSub.mIsEmpty() ? find(mOpenEntry(), mDropRect()) : inSub;
}

// Also the way to close: an index outside the bar, such as -1, leaves nothing open. The hover
// pointer is dropped because it may point at an entry of the menu just left.
void tMenuBar::mOpen(int32_t menu)
{
    fOpen = menu >= 0 && menu < static_cast<int32_t>(fMenu.mBar().size()) ? menu : -1;
    fSubmenu = -1;
    fHover = nullptr;
}

// A row that is not a submenu closes the one that was open.
void tMenuBar::mOpenSubmenu(int32_t item)
{
    const tMenuEntry* open = mOpenEntry();
    fSubmenu = open && item >= 0 && item < static_cast<int32_t>(open->fItems.size()) &&
                       open->fItems[static_cast<size_t>(item)].mIsSubmenu()
                   ? item
                   : -1;
}

tMenuBar::tHit tMenuBar::mHitTest(int32_t x, int32_t y) const
{
    tHit hit;
    auto rows = [&](const tMenuEntry* menu, const tGLRect& box, bool sub) {
        if (!menu || !Inside(box, x, y))
            return false;
        for (size_t i = 0; i < menu->fItems.size(); ++i) {
            if (Inside(MenuRowRect(*menu, static_cast<int32_t>(i), box.fLeft, box.fTop, kDropWidth), x, y)) {
                hit.fEntry = &menu->fItems[i];
                hit.fIndex = static_cast<int32_t>(i);
            }
        }
        hit.fInSubmenu = sub;
        return true;
    };
    // The submenu goes first because it lies over the drop-down's edge. Its frame counts as a hit
    // without an entry, so a point there does not fall through to the row beneath.
    if (!rows(mSubmenuEntry(), mSubmenuRect(), true))
        rows(mOpenEntry(), mDropRect(), false);
    return hit;
}

// While a menu is open every event is answered with true, even far outside it, so the caller can
// keep it from the view.
bool tMenuBar::mMouseEvent(int32_t x, int32_t y, int32_t kind)
{
    using namespace nViewerMouse;
    const bool inBar = y >= 0 && y < kBarHeight;
    int32_t title = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(fMenu.mBar().size()); ++i)
        if (Inside(TitleRect(i), x, y))
            title = i;
    const tHit hit = mHitTest(x, y);
    switch (kind) {
    case kMove:
        if (!mIsOpen())
            return false;
        if (title >= 0 && title != fOpen)
            mOpen(title);
        // The hit was taken before a possible switch of menu, but titles lie above both boxes, so
        // it is empty then and no entry of the old menu is kept.
        fHover = hit.fEntry;
        if (hit.fEntry && !hit.fInSubmenu && hit.fEntry->mIsSubmenu())
            mOpenSubmenu(hit.fIndex);
        return true;
    case kLeftPress:
        if (inBar) {
            // A second press on the open title closes it, and so does a press on the bar beside
            // the titles, where title is -1.
            mOpen(title == fOpen ? -1 : title);
            return true;
        }
        if (!mIsOpen())
            return false;
        // A press on a plain row does nothing yet, as the choice is made on release. Only a press
        // outside both boxes closes the menu.
        if (hit.fEntry && hit.fEntry->mIsSubmenu() && !hit.fInSubmenu)
            mOpenSubmenu(hit.fIndex);
        else if (!hit.fEntry && !Inside(mDropRect(), x, y) && !Inside(mSubmenuRect(), x, y))
            mOpen(-1);
        return true;
    case kLeftRelease:
        if (!mIsOpen())
            return inBar;
        if (hit.fEntry && !hit.fEntry->mIsSubmenu() && fMenu.mCanChoose(hit.fEntry->fId)) {
            const int32_t id = hit.fEntry->fId;
            // Closed before the callback runs, so the handler finds the bar closed and may open a
            // menu that stays open.
            mOpen(-1);
            if (fChoose)
                fChoose(id);
        }
        return true;
    default:
        if (!mIsOpen())
            return inBar;
        if (kind == kRightPress)
            mOpen(-1);
        return true;
    }
}

// Keys other than 27 are left to the caller even while a menu is open.
bool tMenuBar::mKeyDown(int32_t key)
{
    if (!mIsOpen() || key != 27)
        return false;
    mOpen(-1);
    return true;
}

void tMenuBar::mDrawDrop(tGLDC& dc, const tMenuEntry& menu, const tGLRect& box, int32_t submenuOpen) const
{
    Fill(dc, box, kFace);
    Frame(dc, box, kShadow);
    for (size_t i = 0; i < menu.fItems.size(); ++i) {
        const tMenuEntry& item = menu.fItems[i];
        const tGLRect row = MenuRowRect(menu, static_cast<int32_t>(i), box.fLeft, box.fTop, kDropWidth);
        if (item.mIsSeparator()) {
            const int32_t middle = (row.fTop + row.fBottom) / 2;
            Fill(dc, {row.fLeft + 2, middle - 1, row.fRight - 2, middle}, kShadow);
            Fill(dc, {row.fLeft + 2, middle, row.fRight - 2, middle + 1}, kPaper);
            continue;
        }
        // The hovered entry is known by its address, so menu must be the stored entry and not a
        // copy. The row of an open submenu stays lit while the pointer is inside that submenu.
        const bool lit = &item == fHover || static_cast<int32_t>(i) == submenuOpen;
        if (lit && !item.fGreyed)
            Fill(dc, row, kHighlight);
        const uint32_t ink = item.fGreyed ? kShadow : lit ? kPaper : kInk;
        if (item.fChecked) {
            const int32_t cx = row.fLeft + kMarkWidth / 2, cy = (row.fTop + row.fBottom) / 2;
            if (item.fRadio)
                Fill(dc, {cx - 3, cy - 3, cx + 3, cy + 3}, ink);
            else
                DrawTick(dc, cx - 4, cy - 4, ink);
        }
        Text(dc, row.fLeft + kMarkWidth, row.fTop + kTextInset, item.mLabel(), ink);
        if (item.mIsSubmenu())
            Text(dc, row.fRight - kHintMargin + 8, row.fTop + kTextInset, ">", ink, 0, true);
        else if (const std::string hint = item.mKeyHint(); !hint.empty())
            Text(dc, row.fRight - kHintMargin, row.fTop + kTextInset, hint, ink, tGLDC::kAlignRight, true);
    }
}

void tMenuBar::mDraw(tGLDC& dc, int32_t width)
{
    Fill(dc, {0, 0, width, kBarHeight}, kFace);
    Fill(dc, {0, kBarHeight - 1, width, kBarHeight}, kShadow);
    for (int32_t i = 0; i < static_cast<int32_t>(fMenu.mBar().size()); ++i) {
        const tGLRect title = TitleRect(i);
        const bool open = i == fOpen;
        // Stops one pixel short so that the shadow line under the bar stays whole.
        if (open)
            Fill(dc, {title.fLeft, title.fTop, title.fRight, title.fBottom - 1}, kHighlight);
        Text(dc, title.fLeft + 8, title.fTop + kTextInset, fMenu.mBar()[static_cast<size_t>(i)].fCaption,
             open ? kPaper : kInk);
    }
    if (const tMenuEntry* open = mOpenEntry())
        mDrawDrop(dc, *open, mDropRect(), fSubmenu);
    // Painted last to cover the 3 pixels it shares with the drop-down; -1 because a submenu opens
    // no further level.
    if (const tMenuEntry* sub = mSubmenuEntry())
        mDrawDrop(dc, *sub, mSubmenuRect(), -1);
}
