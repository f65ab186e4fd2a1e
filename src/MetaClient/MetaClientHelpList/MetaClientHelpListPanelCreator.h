#pragma once
// Makes the help list, published as "MetaClientHelpListPanel" followed by the player's
// log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientHelpListPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientHelpListPanel";

    tMetaClientHelpListPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
