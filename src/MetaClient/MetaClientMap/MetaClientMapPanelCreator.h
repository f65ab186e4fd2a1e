#pragma once
// Makes the map panel, published as "MetaViewPortHandlerNameC" followed by the
// player's log-on name (where the map server sends move answers).
#include "MetaClient/MetaClientCreator.h"

class tMetaClientMapPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaViewPortHandlerNameC";

    tMetaClientMapPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
