/*
 * Walks the list once, putting the new rectangle in the first entry it covers and erasing further
 * covered ones.
 */
#include "Vantor/UI/Glue/AreaList.h"

#include <cstddef>

void AddArea(std::vector<tRect16>& areas, const tRect16& rect)
{
    bool placed = false;
    for (size_t i = 0; i < areas.size();) {
        const tRect16 entry = areas[i];
        if (!Rect16Overlaps(entry, rect)) {
            ++i;
            continue;
        }
        if (Rect16Inside(rect, entry))
            return;  // covered: nothing is added
        if (Rect16Inside(entry, rect)) {
            if (!placed) {
                areas[i] = rect;
                placed = true;
                ++i;
            } else {
                // The next entry moves into slot i, so i must not advance.
                areas.erase(areas.begin() + static_cast<ptrdiff_t>(i));
            }
            continue;
        }
        ++i;
    }
    if (!placed)
        areas.push_back(rect);
}
