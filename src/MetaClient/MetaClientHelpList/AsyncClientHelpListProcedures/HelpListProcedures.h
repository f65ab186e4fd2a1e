#pragma once
// The help list's procedure: the empire question (2, one u32) asks the map server for
// the political relations of the player's empire with that one (its procedure 18,
// answered at 3) and shows the answer.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tMetaClientHelpListPanel;

namespace nAsyncClientHelpListProcedures {

class tGetEmpireInfo : public nSwitch::tAsyncProcedure {
public:
    explicit tGetEmpireInfo(tMetaClientHelpListPanel* panel);

private:
    void Ask(const nDataStore::tBuffer* data);
    void Show(const nDataStore::tBuffer* data);

    tMetaClientHelpListPanel* fPanel;
    long fEmpire = -1;
};

void RegisterHelpListCreators(tMetaClientHelpListPanel& panel);

}  // namespace nAsyncClientHelpListProcedures
