/*
 * Builds a grid of objects from a table asset in two passes. The first creates each cell's object
 * and widens its column and row to fit; the second places the objects. They cannot be merged,
 * because a wide object in a later row still moves every column to its right. Between the passes
 * the slot starts and the shift of the whole grid are computed from the final sizes.
 */
#include "Vantor/UI/Scroll/TableBox.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scroll/NestedLoad.h"

#include <algorithm>
#include <vector>

namespace {

// Start of each slot from the gap and the extents; returns the total.
int32_t Starts(const std::vector<int32_t>& extents, int32_t gap, std::vector<int32_t>& starts)
{
    // Extents 50 and 20 with a gap of 5 start at 5 and 60 and total 85, the gap after the last one
    // included. Without extents the total is one gap.
    int32_t at = gap;
    starts.resize(extents.size());
    for (size_t i = 0; i < extents.size(); ++i) {
        starts[i] = at;
        at += extents[i] + gap;
    }
    return at;
}

int32_t AlignShift(uint32_t alignment, uint32_t far, uint32_t centre, int32_t area, int32_t grid)
{
    // An area of 100 and a grid of 85 shift by 15 at the far side and by 7 when centred. A grid
    // larger than its area gives a negative shift.
    if (alignment == far)
        return area - grid;
    if (alignment == centre)
        return (area - grid) / 2;
    return 0;
}

}  // namespace

tTableBox::tTableBox()
{
    mSetState(mGetState() | kActive);
}

tTableBox::~tTableBox()
{
    fOwned.mDeleteFrom(*this);
}

void tTableBox::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tTableAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    const uint32_t columns = asset->fColumns;
    const uint32_t rows = asset->fRows;
    std::vector<int32_t> widths(columns, 0);
    std::vector<int32_t> heights(rows, 0);
    // Only grid positions the cell list holds can have an object: a short list leaves the
    // rest empty, and a huge grid over few cells costs no more than the cells.
    const size_t cells = std::min<size_t>(size_t{columns} * rows, asset->fCells.size());
    std::vector<tObjBase*> objects(cells, nullptr);
    tMainStage* stage = GetMainStage();
    // Marks this asset as loading until the function returns, so a cell that leads back to it,
    // directly or through a nested box, creates nothing instead of recursing without end.
    const tNestedLoad loading(static_cast<uint32_t>(assetId));
    for (size_t i = 0; i < cells; ++i) {
        const tTableCell& cell = asset->fCells[i];
        uint32_t id = 0;
        // A member number wins over a name. A cell with neither keeps id 0 and stays empty, yet
        // still takes up its grid position.
        if (cell.fMemberId != 0)
            id = static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(cell.fMemberId)));
        else if (cell.fMemberName.mLength() != 0)
            id = FindRegisteredObject(cell.fMemberName);
        tObjBase* object = id != 0 && stage != nullptr && !tNestedLoad::IsLoading(id)
                               ? stage->mCreateObject(id, this, 0, 0, -1)
                               : nullptr;
        if (object == nullptr)
            continue;
        fOwned.mAdd(object);
        objects[i] = object;
        // Cells run row by row: with 2 columns, index 3 is column 1 of row 1. Zero columns cannot
        // divide here, because the cell count is then 0 as well.
        const size_t c = i % columns;
        const size_t r = i / columns;
        widths[c] = std::max(widths[c], Rect16Width(object->mGetBounds()));
        heights[r] = std::max(heights[r], Rect16Height(object->mGetBounds()));
    }

    std::vector<int32_t> lefts;
    std::vector<int32_t> tops;
    const int32_t gridWidth = Starts(widths, asset->fColumnGap, lefts);
    const int32_t gridHeight = Starts(heights, asset->fRowGap, tops);
    const uint32_t flags = asset->fLayoutFlags;
    // The area is stored as signed 16-bit numbers but read as unsigned, so -1 means 65535.
    const int32_t dx = AlignShift(flags & kHorizontalMask, kAlignRight, kAlignCentre,
                                  static_cast<uint16_t>(asset->fArea.fX), gridWidth);
    const int32_t dy = AlignShift(flags & kVerticalMask, kAlignBottom, kAlignMiddle,
                                  static_cast<uint16_t>(asset->fArea.fY), gridHeight);

    for (size_t i = 0; i < cells; ++i) {
        tObjBase* object = objects[i];
        if (object == nullptr)
            continue;
        const size_t c = i % columns;
        int32_t x = lefts[c];
        const int32_t y = tops[i / columns];
        const int32_t ow = Rect16Width(object->mGetBounds());
        const int32_t oh = Rect16Height(object->mGetBounds());
        switch (asset->fCells[i].fCellAlign) {
        case kCellRight:
            x += widths[c] - ow;
            break;
        case kCellCentre:
            x += (widths[c] - ow) / 2;
            break;
        case kCellStretch:
            // Only the width is stretched; the object keeps its height and starts at the column's
            // left edge.
            object->mSetBounds(0, 0, widths[c], oh);
            break;
        default:
            break;
        }
        // Objects stand at their row's top: rows do not align vertically.
        object->mMoveTo(x + dx, y + dy);
    }
    // Has to follow the moves, as the bounds are taken from the children's final places.
    mFitBoundsToChildren(false);
}
