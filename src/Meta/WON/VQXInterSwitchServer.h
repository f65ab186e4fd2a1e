#pragma once
// tVQXInterSwitchServer: the central switch's listener that can attach a record to the
// listing it publishes.
#include "common/DataStore/Streamable.h"
#include "switch/InterSwitchServer.h"

#include <utility>

class tVQXInterSwitchServer : public nSwitch::tInterSwitchServer {
public:
    explicit tVQXInterSwitchServer(tRefPtr<nSwitch::tLinkAdmission> admission)
        : nSwitch::tInterSwitchServer(std::move(admission))
    {
    }

    // The record published with the listing, replacing any earlier one.
    virtual void SetServiceData(const nDataStore::tStreamable& record) = 0;
};
