/*
 * Reads the debugging keys' setting afresh on each call, any nonzero number meaning on.
 */
#include "states/campaign/CampaignKeys.h"

#include "app/INIMgr.h"

namespace nCampaignKeys {

bool DebugKeysOn()
{
    return GetINIMgr()->mGetInt("Debug", "DebugKeys", 0) != 0;
}

}  // namespace nCampaignKeys
