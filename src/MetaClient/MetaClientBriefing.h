#pragma once
// The scenes in which the campaign screens show the briefing before a battle and the
// debriefing after it: one pair for the single-player campaign (game type 4), one for
// the online campaign (game type 5). The panel manager keeps the one instance.
#include "MetaClient/PanelMgrServices.h"

class tMetaClientBriefing : public tBriefingHolderBase {
public:
    static const char* GetSinglePlayerBriefingScene();
    static const char* GetSinglePlayerDebriefingScene();
    static const char* GetOnlineBriefingScene();
    static const char* GetOnlineDebriefingScene();
};
