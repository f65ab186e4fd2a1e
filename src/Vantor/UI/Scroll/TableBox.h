#pragma once
// tTableBox: lays the objects named by its table asset out in a grid, each column as wide
// as its widest object and each row as high as its highest, with fixed gaps around and
// between them, the whole grid aligned in the asset's area and each object in its column.
// It creates its objects once, when loaded, and deletes them with itself; its bounds are
// the union of theirs. Grid positions past a short cell list are empty.
// Main thread only.
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Scroll/OwnedChildren.h"

class tTableBox : public tVisObject {
public:
    // Grid alignment in the area (layout flags) and cell alignment in the column.
    static constexpr uint32_t kHorizontalMask = 3;
    static constexpr uint32_t kAlignRight = 2;
    static constexpr uint32_t kAlignCentre = 3;
    static constexpr uint32_t kVerticalMask = 12;
    static constexpr uint32_t kAlignBottom = 8;
    static constexpr uint32_t kAlignMiddle = 12;
    static constexpr uint32_t kCellRight = 1;
    static constexpr uint32_t kCellCentre = 2;
    static constexpr uint32_t kCellStretch = 3;

    tTableBox();
    ~tTableBox() override;

    void mLoadFromAsset(int32_t assetId) override;

private:
    tOwnedChildren fOwned;
};
