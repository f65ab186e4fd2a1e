#pragma once
// Makes the chat panel, published as "MetaClientChatPanel" followed by the player's
// log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientChatPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientChatPanel";

    tMetaClientChatPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
