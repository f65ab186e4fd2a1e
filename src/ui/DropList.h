#pragma once
// The game's drop-down list: a value button that shows the selected entry of a list
// value (tDropListData) and, when pressed, opens a column of rows on the stage from
// which the player picks one. Picking posts the value's selection command with the
// row's index; the screen that applies it changes the value, and the list follows its
// change notifications (3 a changed selection or count, 6 new entries, which also
// closes an open list). Opening and closing post the open command. The entries are drawn
// with an entry label made from the UI string entry that the asset's text names.
//
// A row is drawn from three pieces of the list's state sprites (left 6, middle 5 repeated
// to fit the widest entry, right 4; the base is 0) with its text over them; a missing
// piece draws the text alone. The rows lie on the stage, which may delete them with its
// objects. Main thread only.
#include "Vantor/UI/Control/Button.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "ui/ListData.h"
#include "ui/StateLabels.h"

#include <cstdint>
#include <memory>
#include <vector>

class tDropList;

// A cast sprite and its size and hot spot; no sprite: a piece the asset lacks.
struct tDropPiece {
    const void* fSprite = nullptr;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fHotX = 0;
    int32_t fHotY = 0;
};

struct tDropPieces {
    tDropPiece fBase;
    tDropPiece fLeft;
    tDropPiece fMiddle;
    tDropPiece fRight;
};

class tDropItem : public tButton {
public:
    // Placed at (x, y) and as wide as the pieces need to hold width.
    tDropItem(tDropList& owner, int32_t index, const tString& text, const tDropPieces& pieces, int32_t x, int32_t y,
              int32_t width);
    ~tDropItem() override;

    void mDraw(const tRect16* clip) override;
    void mPress(tPoint16 point) override;

    int32_t mGetIndex() const { return fIndex; }
    int32_t mGetMiddleCount() const { return fMiddleCount; }
    const tString& mGetText() const { return fText; }

private:
    tDropList& fOwner;
    int32_t fIndex;
    tString fText;
    tDropPieces fPieces;
    int32_t fMiddleCount = 1;
};

class tDropList : public tValueBtn {
public:
    tDropList() = default;
    ~tDropList() override;

    void mDraw(const tRect16* clip) override;
    bool mHandleEvent(tUIEvent& event) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mPress(tPoint16 point) override;
    void mOnNotify(int32_t code) override;

    // Builds the rows around the selected entry (at most the visible count; one row
    // closes the list again at once). A list of no height opens nothing.
    void mOpen();
    void mClose();

    bool mIsOpen() const { return fOpen; }
    int32_t mGetFirstShown() const { return fFirstShown; }
    int32_t mGetLastShown() const { return fLastShown; }
    // The rows of the last opening; a row deleted with the stage's objects leaves it.
    const std::vector<tDropItem*>& mGetItems() const { return fItems; }
    void mForgetItem(const tDropItem* item);
    const tListData& mGetShownData() const { return fShown; }
    const tStateLabel& mGetEntryLabel() const { return fEntryLabel; }
    // The entry label from a text (its layout codes give the font and offsets).
    void mSetEntryLabel(const tString& text, uint16_t colour, uint32_t fontWord);
    // The pieces the rows are drawn from; tests set them directly.
    void mSetPieces(const tDropPieces& pieces) { fPieces = pieces; }
    // Draws text in the rectangle as the closed list draws its entry.
    void mDrawEntryText(const tString& text, const tRect16& bounds, const tRect16* clip) const;

private:
    tDropPieces mPiecesFromSprites() const;
    void mDeleteItems();

    // Owned: each row is deleted here, or by the stage it lies on, which tells the list.
    std::vector<tDropItem*> fItems;
    bool fOpen = false;
    tRect16 fClosedBounds{};
    int32_t fFirstShown = 0;
    int32_t fLastShown = 0;
    tListData fShown;
    tStateLabel fEntryLabel;
    tDropPieces fPieces;
    bool fHasPieces = false;
};
