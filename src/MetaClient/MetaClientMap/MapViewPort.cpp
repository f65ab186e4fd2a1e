/*
 * Stores the visible part of the map and works out the map window's screen edges, asking the panel
 * manager for the scene origin on every call, so no edge is kept that could go stale.
 */
#include "MetaClient/MetaClientMap/MapViewPort.h"

#include "MetaClient/PanelMgr.h"

void tMapViewPort::Set(uint32_t firstColumn, uint32_t firstRow, uint32_t visibleColumns, uint32_t visibleRows,
                       const tHexPoint& scrollOrigin)
{
    fFirstColumn = firstColumn;
    fFirstRow = firstRow;
    fVisibleColumns = visibleColumns;
    fVisibleRows = visibleRows;
    fScrollOrigin = scrollOrigin;
}

int32_t tMapViewPort::GetScreenLeft()
{
    int16_t x = 0;
    int16_t y = 0;
    tPanelMgr::Instance().GetSceneOrigin(x, y);
    return x + kWindowLeft;
}

int32_t tMapViewPort::GetScreenTop()
{
    int16_t x = 0;
    int16_t y = 0;
    tPanelMgr::Instance().GetSceneOrigin(x, y);
    return y + kWindowTop;
}
