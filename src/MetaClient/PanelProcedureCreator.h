#pragma once
// A panel's creator of one procedure for its code: the procedure is made under the
// panel's lock with the panel it works on.
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

namespace nMetaClient {

template <class tProcedure, class tPanel>
void AddPanelProcedure(tPanel& panel, uint16_t code)
{
    tPanel* owner = &panel;
    panel.AddCreator(static_cast<int16_t>(code), [owner] {
        tOptexLock lock(&owner->GetLock());
        return tRefPtr<nSwitch::tAsyncProcedure>(new tProcedure(owner));
    });
}

}  // namespace nMetaClient
