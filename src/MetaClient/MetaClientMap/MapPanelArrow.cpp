// The movement arrow's place on the map.
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MovementArrow.h"

#include <cmath>

// Lays the view out for rect first, because HexToScreen measures from the origin and first hex
// that SetViewRect sets. The arrow starts at the centre of its from hex and is then moved towards
// its to hex. Equal points leave it at that centre with its direction unchanged.
void tMetaClientMapPanel::LayoutArrow(const tRect16& rect, tMovementArrow& arrow)
{
    tOptexLock lock(&fMapLock);
    SetViewRect(rect);
    const tPoint16 from = HexToScreen(arrow.GetFrom());
    arrow.SetScreenPosition(from);
    const tPoint16 to = HexToScreen(arrow.GetTo());
    float vx = static_cast<float>(from.fX - to.fX);
    float vy = static_cast<float>(from.fY - to.fY);
    const float length = std::sqrt(vx * vx + vy * vy);
    // Equal points have no direction: nothing is divided by a length of 0.
    if (length == 0.0F)
        return;
    vx /= length;
    vy /= length;
    const int32_t half = static_cast<int32_t>(fMetrics.GetRowHeight()) / 2;
    const int32_t quarter = static_cast<int32_t>(fMetrics.GetRowHeight()) / 4;
    const int32_t side = static_cast<int32_t>(fMetrics.GetCellWidth()) / 2;
    int32_t direction = arrow.GetDirection();
    int32_t dx = 0;
    int32_t dy = 0;
    // Screen y grows downwards and the vector is from minus to, so a vy of 1 means a target
    // straight above. With vx 0 the length is the size of vy, so the quotient is exactly 1 or -1
    // and the equality tests hold. Directions run clockwise from 0 at the top.
    if (vx == 0.0F && vy == 1.0F) {
        direction = 0;
        dy = -half;
    } else if (vx == 0.0F && vy == -1.0F) {
        direction = 3;
        dy = half;
    } else if (vx < 0.0F && vy > 0.0F) {
        direction = 1;
        dy = -quarter;
        dx = side;
    } else if (vx < 0.0F && vy < 0.0F) {
        direction = 2;
        dy = quarter;
        dx = side;
    } else if (vx > 0.0F && vy < 0.0F) {
        direction = 4;
        dy = quarter;
        dx = -side;
    } else if (vx > 0.0F && vy > 0.0F) {
        direction = 5;
        dy = -quarter;
        dx = -side;
    }
    arrow.SetScreenPosition(tPoint16{static_cast<int16_t>(from.fX + dx), static_cast<int16_t>(from.fY + dy)});
    arrow.SetDirection(direction);
}
