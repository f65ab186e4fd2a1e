#pragma once
// The list of areas covered by visible objects (tObjBase::mAddVisibleArea fills it):
// AddArea keeps out rectangles that an entry covers wholly, and lets a new rectangle
// take the place of the entries it covers. Entries that only partly overlap stay, so
// the list may still hold overlapping areas.
#include "Vantor/UI/Core/Rect16.h"

#include <vector>

void AddArea(std::vector<tRect16>& areas, const tRect16& rect);
