#pragma once
// Makes the medals panel, published as "MedalsPanel" followed by the player's log-on
// name.
#include "MetaClient/MetaClientCreator.h"

class tMedalsPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MedalsPanel";

    tMedalsPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
