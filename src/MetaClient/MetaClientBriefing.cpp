/*
 * Returns the scene names as string literals, so the pointers stay valid for the whole program and
 * need no freeing.
 */
#include "MetaClient/MetaClientBriefing.h"

const char* tMetaClientBriefing::GetSinglePlayerBriefingScene()
{
    return "BriefingSP";
}
const char* tMetaClientBriefing::GetSinglePlayerDebriefingScene()
{
    return "DebriefingSP";
}
const char* tMetaClientBriefing::GetOnlineBriefingScene()
{
    return "BriefingMultiMeta";
}
const char* tMetaClientBriefing::GetOnlineDebriefingScene()
{
    return "DebriefingMP";
}
