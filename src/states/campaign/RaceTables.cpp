/*
 * Applies a race's font and cursor, and searches a ring of race numbers for the next allowed one.
 */
#include "states/campaign/RaceTables.h"

#include "states/campaign/CampaignJoinServices.h"
#include "ui/UIFont.h"

namespace nCampaignScreens {

void SelectRaceLook(int32_t index)
{
    SelectUIFont(index);
    CampaignJoinServices().mSelectCursor(RaceLook(index).fCursorSet);
}

int32_t NextAllowedRaceNumber(int32_t number, int32_t step, const std::set<int32_t>& allowed)
{
    const int32_t direction = step < 0 ? -1 : 1;
    // Only the sign of step counts. From 9 with step 1 and allowed {1}, it tries 10, wraps 11 to
    // 1, then returns 2.
    int32_t tried = number + (step == 0 ? 0 : direction);
    for (int32_t tries = 0; tries < kRaceNumbers; ++tries) {
        if (tried > kRaceNumbers)
            tried = 1;
        if (tried < 1)
            tried = kRaceNumbers;
        if (allowed.count(tried - 1) != 0)
            return tried;
        tried += direction;
    }
    return 0;
}

}  // namespace nCampaignScreens
