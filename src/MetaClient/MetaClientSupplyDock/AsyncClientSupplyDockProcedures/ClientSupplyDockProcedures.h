#pragma once
// The supply dock panel's procedures: the ship server's repair (2) and stores (3)
// answers, which ask the player relay to fetch the supply dock information again
// (neither is read: success and failure alike lead to the fetch), and the character
// events 13 (4, availability) and 14 (5, the stored information changed). Each logs
// its name, ends after its one state and calls the panel.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tMetaClientSupplyDockPanel;

namespace nAsyncClientSupplyDockProcedures {

enum : uint16_t {
    kRepairShipsResponse = 2,
    kUpdateStoresResponse = 3,
    kCharacterChanged = 4,
    kCharacterShipsChanged = 5,
};
// The ship server's requests.
constexpr uint32_t kShipServerSell = 4;
constexpr uint32_t kShipServerRepair = 6;
constexpr uint32_t kShipServerUpdateStores = 7;

// One state that logs its text and makes the procedure's one call of the panel.
class tPanelCall : public nSwitch::tAsyncProcedure {
public:
    tPanelCall(tMetaClientSupplyDockPanel* panel, uint16_t code, const char* text);

protected:
    virtual void Call(tMetaClientSupplyDockPanel& panel) = 0;

private:
    tMetaClientSupplyDockPanel* fPanel;
    const char* fText;
};

class tRepairShipsResponse : public tPanelCall {
public:
    explicit tRepairShipsResponse(tMetaClientSupplyDockPanel* panel);

protected:
    void Call(tMetaClientSupplyDockPanel& panel) override;
};

class tUpdateStoresResponse : public tPanelCall {
public:
    explicit tUpdateStoresResponse(tMetaClientSupplyDockPanel* panel);

protected:
    void Call(tMetaClientSupplyDockPanel& panel) override;
};

class tCharacterChanged : public tPanelCall {
public:
    explicit tCharacterChanged(tMetaClientSupplyDockPanel* panel);

protected:
    void Call(tMetaClientSupplyDockPanel& panel) override;
};

class tCharacterShipsChanged : public tPanelCall {
public:
    explicit tCharacterShipsChanged(tMetaClientSupplyDockPanel* panel);

protected:
    void Call(tMetaClientSupplyDockPanel& panel) override;
};

void RegisterCreators(tMetaClientSupplyDockPanel& panel);

}  // namespace nAsyncClientSupplyDockProcedures
