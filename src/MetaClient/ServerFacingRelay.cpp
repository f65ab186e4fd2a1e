#include "MetaClient/ServerFacingRelay.h"

#include <utility>

tServerFacingRelay::tServerFacingRelay(std::string refusal) : fRefusal(std::move(refusal)) {}

void tServerFacingRelay::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data,
                                       const nSwitch::tOrigin& origin)
{
    if (origin.fKind == nSwitch::tOrigin::kClient) {
        ++fRefused;
        ReportRefused(origin, messageID, fRefusal);
        return;
    }
    tRelay::HandleMessage(messageID, data, origin);
}
