#pragma once
// The viewer's menu bar, drawn in immediate mode into the 2D overlay over the view: the
// three menus of tViewerMenu along the top, one open dropdown at a time and, inside
// "&Options", one open submenu. Captions show their mnemonic underlined, key hints
// right-aligned after the tab, check marks (a tick), radio marks (a square dot) and
// greyed items; a greyed item cannot be chosen. Choosing an item (a left release over
// it) closes the menu and hands its id to the choose callback.
//
// Geometry is fixed (cells of kTitleWidth, dropdowns of kDropWidth, rows of kRowHeight),
// so it is the same whatever the glyph fonts measure. Main thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "Hullforge/app/ViewerMenu.h"

#include <cstdint>
#include <functional>

class tGLDC;

class tMenuBar {
public:
    static constexpr int32_t kBarHeight = 20;
    static constexpr int32_t kTitleWidth = 72;
    static constexpr int32_t kDropWidth = 240;
    static constexpr int32_t kRowHeight = 18;
    static constexpr int32_t kSeparatorHeight = 8;
    static constexpr int32_t kMarkWidth = 20;

    using tChoose = std::function<void(int32_t id)>;

    explicit tMenuBar(tViewerMenu& menu);

    void mSetChoose(tChoose choose) { fChoose = std::move(choose); }

    // A mouse event of the window procedure (kinds of nViewerMouse); true when the bar
    // takes it: inside the bar, or anywhere while a menu is open.
    bool mMouseEvent(int32_t x, int32_t y, int32_t kind);
    // Esc closes an open menu; true when taken.
    bool mKeyDown(int32_t key);
    void mDraw(tGLDC& dc, int32_t width);

    // Opens menu index (0 to 2) of the bar, or closes every menu (-1).
    void mOpen(int32_t menu);
    // Opens the submenu at item index of the open menu.
    void mOpenSubmenu(int32_t item);
    bool mIsOpen() const { return fOpen >= 0; }
    int32_t mOpenMenu() const { return fOpen; }
    int32_t mOpenSubmenuIndex() const { return fSubmenu; }

    // Where things are: the title of a bar menu, the dropdown of the open menu and the
    // row of an item (by id, or a submenu by its index in the open menu) as shown now;
    // empty when not shown.
    static tGLRect TitleRect(int32_t menu);
    tGLRect mDropRect() const;
    tGLRect mSubmenuRect() const;
    tGLRect mItemRect(int32_t id) const;
    tGLRect mSubmenuRowRect(int32_t item) const;

private:
    struct tHit {
        const tMenuEntry* fEntry = nullptr;
        int32_t fIndex = -1;  // index in its menu
        bool fInSubmenu = false;
    };
    tHit mHitTest(int32_t x, int32_t y) const;
    const tMenuEntry* mOpenEntry() const;
    const tMenuEntry* mSubmenuEntry() const;
    void mDrawDrop(tGLDC& dc, const tMenuEntry& menu, const tGLRect& box, int32_t submenuOpen) const;

    tViewerMenu& fMenu;
    tChoose fChoose;
    int32_t fOpen = -1;
    int32_t fSubmenu = -1;
    const tMenuEntry* fHover = nullptr;
};

// The rows of a dropdown: the rectangle of entry index inside a box at (left, top).
tGLRect MenuRowRect(const tMenuEntry& menu, int32_t index, int32_t left, int32_t top, int32_t width);
// The height of a dropdown's box.
int32_t MenuDropHeight(const tMenuEntry& menu);
