#pragma once
// The ship yard panel's procedures: the economy server's auction list (2) and bid (4)
// answers and character event 13 (5). Each reads its one record, logs its name, ends
// after its one state and calls the panel; a bid answer counts only with result 0.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tMetaClientShipPanel;

namespace nAsyncClientShipProcedures {

enum : uint16_t { kGetShipsResponse = 2, kBidResponse = 4, kCharacterChanged = 5 };

class tGetShipsResponse : public nSwitch::tAsyncProcedure {
public:
    explicit tGetShipsResponse(tMetaClientShipPanel* panel);

private:
    tMetaClientShipPanel* fPanel;
};

class tBidResponse : public nSwitch::tAsyncProcedure {
public:
    explicit tBidResponse(tMetaClientShipPanel* panel);

private:
    tMetaClientShipPanel* fPanel;
};

class tCharacterChanged : public nSwitch::tAsyncProcedure {
public:
    explicit tCharacterChanged(tMetaClientShipPanel* panel);

private:
    tMetaClientShipPanel* fPanel;
};

void RegisterCreators(tMetaClientShipPanel& panel);

}  // namespace nAsyncClientShipProcedures
