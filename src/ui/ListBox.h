#pragma once
// The game's text list: scrollable rows drawn in one bitmap font, each with its text, a
// style key and a user word. A row's style gives its text and background colours,
// normal and selected, and whether each background is filled; a new key takes a copy of
// the default style (key -1). The list finds its scroll bar by the name its asset text
// gives (one search among its siblings) and follows the bar's scroll notifications.
// The draw pass starts at the top row, so a long list redraws in time independent of
// its top.
//
// The select list adds one selection, set by a release over a row, reported as game
// command 514 (the list's object id, the row, the triggering event type) when selection
// events are on and to a callback with the row's text. A row text "name$score" draws the
// name at the row's left and the score 200 pixels further right. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Core/VisObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class tBitmapFont;
class tScrollBar;
class tSurface;

// A direct colour of three 5-bit components (bit 31 set); unmasked, as the lists build
// them.
constexpr uint32_t ListColour(uint32_t red, uint32_t green, uint32_t blue)
{
    return 0x80000000u | red << 10 | green << 5 | blue;
}

struct tListRowStyle {
    uint32_t fText = 0;
    uint32_t fSelectedText = 0;
    uint32_t fBackground = 0;
    uint32_t fSelectedBackground = 0;
    uint8_t fFillNormal = 0;
    uint8_t fFillSelected = 0;
    bool operator==(const tListRowStyle&) const = default;
};

struct tListItem {
    std::optional<tString> fText;
    uint16_t fStyle = 0;
    uint32_t fData = 0;
};

struct tListDrawRecord {
    tSurface* fSurface = nullptr;
    const tRect16* fClip = nullptr;
    int32_t fRow = 0;
    tRect16 fRect{};
    const tListItem* fItem = nullptr;
};

class tListBox_Base : public tVisObject {
public:
    static constexpr int16_t kDefaultStyle = -1;
    static constexpr int32_t kNoFontRowHeight = 10;
    static constexpr int32_t kBaseDrawFlags = 128;

    tListBox_Base();
    ~tListBox_Base() override;

    void mLoadFromAsset(int32_t assetId) override;
    void mDraw(const tRect16* clip) override;
    bool mHandleEvent(tUIEvent& event) override;

    // The font's line height (at least 1), 10 without a font.
    virtual int32_t mGetRowHeight() const;
    // Draws one row; false when it drew nothing.
    virtual bool mDrawItem(const tListDrawRecord& record);
    virtual void mClear();
    // Inserts a row before position (at the end for -1 or a position at or past the
    // count); answers its position. A null text is a row without text.
    virtual int32_t mInsertItem(const tString* text, int16_t style, uint32_t data, int32_t position);
    virtual bool mRemoveAt(int32_t index);

    int32_t mGetCount() const { return static_cast<int32_t>(fItems.size()); }
    int32_t mGetTop() const { return fTop; }
    bool mSetTop(int32_t index);
    int32_t mGetVisibleRows() const { return fVisibleRows; }
    int32_t mGetMaximumTop() const { return fMaximumTop; }
    bool mGetAutoScroll() const { return fAutoScroll; }
    void mSetAutoScroll(bool on) { fAutoScroll = on; }
    void mEnsureVisible(int32_t index);
    int32_t mGetTextWidth(const tString& text) const;
    // Null for an index with no row or a row without text.
    const tString* mGetItemText(int32_t index) const;
    void mSetItemStyle(int32_t index, int16_t style);
    // The style in the low 16 bits, -1 for an index with no row.
    int32_t mGetItemStyle(int32_t index) const;
    uint32_t mGetItemData(int32_t index) const;
    bool mSetItemData(int32_t index, uint32_t data);
    void mSetStyle(int16_t key, const tListRowStyle& style);
    // A copy; a key never used is inserted as an all-zero style.
    tListRowStyle mGetStyle(int16_t key);
    const std::map<int16_t, tListRowStyle>& mGetStyleMap() const { return fStyles; }
    void mEnsureStyle(int16_t key);

    int32_t mGetDrawFlags() const { return fDrawFlags; }
    tBitmapFont* mGetFont() const { return fFont; }
    // Uses a font the caller keeps (the loaded one is given back first).
    void mSetFont(tBitmapFont* font);
    const tString& mGetScrollBarName() const { return fScrollBarName; }
    void mSetScrollBarName(const tString& name) { fScrollBarName = name; }
    // The scroll bar, found by name on first need.
    tScrollBar* mGetScrollBar();
    // Visible rows and maximum top from the height, and the bar's range.
    void mRecomputeRange(bool redraw);

protected:
    // Handles a scroll notification for this list; false for any other event.
    bool mHandleScroll(const tUIEvent& event);
    void mMoveThumb();
    // Draws the text in the row in the colour: split at a '$' when split is set.
    void mDrawRowText(const tListDrawRecord& record, const tString& text, uint32_t colour, bool split) const;
    void mFillRow(const tListDrawRecord& record, uint32_t colour) const;

private:
    std::vector<tListItem> fItems;
    int32_t fTop = 0;
    tScrollBar* fScrollBar = nullptr;
    tString fScrollBarName;
    int32_t fMaximumTop = 0;
    int32_t fVisibleRows = 0;
    bool fAutoScroll = false;
    tBitmapFont* fFont = nullptr;
    bool fOwnsFont = false;
    int32_t fDrawFlags = kBaseDrawFlags;
    std::map<int16_t, tListRowStyle> fStyles;
};

class tListBox_Select : public tListBox_Base {
public:
    static constexpr uint32_t kSelectionCommand = 514;
    static constexpr int32_t kScoreColumn = 200;
    // Called with the selected row's text.
    using tSelectionCallback = std::function<void(const tString& text)>;

    // Takes the mouse within its rectangle.
    tListBox_Select();
    ~tListBox_Select() override = default;

    bool mHandleEvent(tUIEvent& event) override;
    bool mDrawItem(const tListDrawRecord& record) override;
    void mClear() override;
    int32_t mInsertItem(const tString* text, int16_t style, uint32_t data, int32_t position) override;
    bool mRemoveAt(int32_t index) override;

    void mSetShown(bool shown);
    void mSetSelectable(bool selectable) { fSelectable = selectable; }
    // Stores both, then calls the callback at once when there is a selected text.
    void mSetSelectionNotify(bool postEvents, tSelectionCallback callback);
    const tString* mGetSelectedText() const { return mGetItemText(fSelection); }
    // Refused (-1) for an index below 0 or at or past the count.
    int32_t mSetSelection(int32_t index);
    int32_t mGetSelection() const { return fSelection; }

private:
    int32_t fSelection = -1;
    bool fSelectable = true;
    bool fPostEvents = false;
    tSelectionCallback fCallback;
};
