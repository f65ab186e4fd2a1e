#pragma once
// Which part of the map is visible: the visible columns and rows, the first column and
// row drawn and the scroll origin (the hex at the view's top-left corner, which the map
// panel scrolls and centres). The map window begins 113 pixels right of and 126 below
// the panel manager's scene origin.
#include "Meta/Servers/Values/HexPoint.h"

#include <cstdint>

class tMapViewPort {
public:
    static constexpr int32_t kWindowLeft = 113;
    static constexpr int32_t kWindowTop = 126;

    tMapViewPort() : fScrollOrigin(0, 0) {}

    void Set(uint32_t firstColumn, uint32_t firstRow, uint32_t visibleColumns, uint32_t visibleRows,
             const tHexPoint& scrollOrigin);

    void SetVisibleColumns(uint32_t value) { fVisibleColumns = value; }
    void SetVisibleRows(uint32_t value) { fVisibleRows = value; }
    void SetFirstColumn(uint32_t value) { fFirstColumn = value; }
    void SetFirstRow(uint32_t value) { fFirstRow = value; }
    void SetScrollOrigin(const tHexPoint& hex) { fScrollOrigin = hex; }
    uint32_t GetVisibleColumns() const { return fVisibleColumns; }
    uint32_t GetVisibleRows() const { return fVisibleRows; }
    uint32_t GetFirstColumn() const { return fFirstColumn; }
    uint32_t GetFirstRow() const { return fFirstRow; }
    const tHexPoint& GetScrollOrigin() const { return fScrollOrigin; }

    // The map window's edges on the screen.
    static int32_t GetScreenLeft();
    static int32_t GetScreenTop();

private:
    uint32_t fVisibleColumns = 0;
    uint32_t fVisibleRows = 0;
    uint32_t fFirstColumn = 0;
    uint32_t fFirstRow = 0;
    tHexPoint fScrollOrigin;
};
