#pragma once
// The factory of one campaign client panel or client relay: the object is published on
// the switch under the creator's base name followed directly by the log-on name of the
// logged-on character, so clients of different players never publish the same name and
// one process makes each named object once per log-on. An empty base name publishes
// under the empty name. Without a logged-on character the "character" check is
// reported and nothing is made.
//
// Creators are short-lived: the code that needs the object makes the derived creator,
// calls CreateHandler and keeps what it returns (the caller owns it).
#include "switch/CreateHandler.h"

#include <string>

class tMetaClientCreator : public nSwitch::tCreateHandler {
public:
    explicit tMetaClientCreator(std::string name);
    ~tMetaClientCreator() override;

    // The new object, named, registered and (when ready) published; null when no
    // character is logged on and the name needs one.
    virtual nSwitch::tDataHandler* CreateHandler();

    const std::string& GetBaseName() const { return fName; }

private:
    std::string fName;
};
