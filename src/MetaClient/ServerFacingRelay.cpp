/*
 * Runs the sender check ahead of tRelay's handling, giving it the refusal text and the counter; a
 * message goes on only when the check returns false.
 */
#include "MetaClient/ServerFacingRelay.h"

#include "MetaClient/ClientSenderRule.h"

#include <utility>

tServerFacingRelay::tServerFacingRelay(std::string refusal) : fRefusal(std::move(refusal)) {}

void tServerFacingRelay::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data,
                                       const nSwitch::tOrigin& origin)
{
    if (!nMetaClient::RefusedClientPacket(*this, origin, messageID, fRefusal.c_str(), fRefused))
        tRelay::HandleMessage(messageID, data, origin);
}
