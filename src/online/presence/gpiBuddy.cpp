/*
 * Sorts one pushed buddy message by the number in "bm" and applies it to the profile record of the
 * sender named in "f". A request stores a signature and a status fills the sender's buddy record,
 * while messages and invites are only checked for their form. Status and invite texts are runs of
 * "|key|value" pairs, which SubValue takes apart. Malformed input ends in gpiBuddyUnexpected,
 * whose result goes straight back to the caller.
 */
#include "online/presence/gpiBuddy.h"

#include "online/presence/gpiProfile.h"
#include "online/presence/gpiUtility.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view kSigned = "|signed|";
constexpr std::size_t kSignatureLength = 32;
constexpr std::size_t kStatusTextLimit = 255;

GPResult gpiBuddyUnexpected(GPIConnection* iconnection)
{
    return gpiReportError(iconnection, GP_PARSE, "Unexpected data was received from the server.", GP_RESULT_NETWORK,
                          GP_FATAL);
}

// The value of a sub-key "|key|" inside text, up to the next vertical bar.
bool SubValue(const std::string& text, std::string_view key, std::string& value, std::size_t limit)
{
    // The bar that ends one value also opens the next key: in "|s|1|ss|Away|ls|Lobby" the key
    // "|s|" gives "1" and "|ss|" gives "Away". The last value runs to the end of the text. A
    // missing key leaves value as it was.
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return false;
    const std::size_t start = at + key.size();
    const std::size_t end = std::min(text.find('|', start), text.size());
    value = text.substr(start, std::min(end - start, limit));
    return true;
}

// Reverses the four bytes: 0x0100007F becomes 0x7F000001.
uint32_t NetworkOrder32(uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

}  // namespace

GPResult gpiProcessRecvBuddyMessage(GPConnection* connection, const std::string& message)
{
    GPIConnection* iconnection = gpiRecord(connection);
    std::string value;
    if (!gpiValueForKey(message, "bm", value))
        return gpiBuddyUnexpected(iconnection);
    const int kind = gpiDecimal(value);
    // The sender is required for every kind, even for those the switch ignores.
    if (!gpiValueForKey(message, "f", value))
        return gpiBuddyUnexpected(iconnection);
    const int sender = gpiDecimal(value);
    std::string text;
    const bool hasText = gpiValueForKey(message, "msg", text);

    switch (kind) {
    case GPI_BM_MESSAGE:
        if (iconnection->callbacks[GP_RECV_BUDDY_MESSAGE].callback != nullptr && !hasText)
            return gpiBuddyUnexpected(iconnection);
        return GP_NO_ERROR;
    case GPI_BM_REQUEST: {
        GPIProfile* profile = gpiProfileListAdd(iconnection, sender);
        if (profile == nullptr || !hasText)
            return gpiBuddyUnexpected(iconnection);
        // Exactly 32 characters must follow the first "|signed|", with nothing behind them; a
        // shorter or longer tail is malformed.
        const std::size_t at = text.find(kSigned);
        if (at == std::string::npos || text.size() - at - kSigned.size() != kSignatureLength)
            return gpiBuddyUnexpected(iconnection);
        // A repeated request replaces the earlier signature. The memory comes from malloc because
        // the profile code releases authSig with std::free.
        std::free(profile->authSig);
        profile->authSig = static_cast<char*>(std::malloc(kSignatureLength + 1));
        if (profile->authSig == nullptr)
            return gpiReportError(iconnection, GP_RESULT_MEMORY, "Out of memory.", GP_RESULT_MEMORY, GP_FATAL);
        std::memcpy(profile->authSig, text.data() + at + kSigned.size(), kSignatureLength);
        profile->authSig[kSignatureLength] = '\0';
        ++profile->requestCount;
        return GP_NO_ERROR;
    }
    case GPI_BM_STATUS: {
        GPIProfile* profile = gpiProfileListAdd(iconnection, sender);
        if (profile == nullptr)
            return gpiBuddyUnexpected(iconnection);
        // The first status of a sender takes the next buddy index; later ones reuse the record, so
        // the index stays the same.
        if (profile->buddyStatus == nullptr) {
            profile->buddyStatus = new GPIBuddyStatus;
            profile->buddyStatus->buddyIndex = iconnection->numBuddies++;
        }
        std::string status;
        if (!hasText || !SubValue(text, "|s|", status, std::string::npos))
            return gpiBuddyUnexpected(iconnection);
        GPIBuddyStatus& buddy = *profile->buddyStatus;
        buddy.status = gpiDecimal(status);
        // SubValue does not touch its output when a key is absent, so without this the texts of
        // the previous status would survive.
        buddy.statusString.clear();
        buddy.locationString.clear();
        SubValue(text, "|ss|", buddy.statusString, kStatusTextLimit);
        SubValue(text, "|ls|", buddy.locationString, kStatusTextLimit);
        std::string number;
        buddy.ip = SubValue(text, "|ip|", number, std::string::npos)
                       ? NetworkOrder32(static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 10)))
                       : 0;
        const uint16_t port = SubValue(text, "|p|", number, std::string::npos)
                                  ? static_cast<uint16_t>(std::strtoul(number.c_str(), nullptr, 10))
                                  : 0;
        // Swaps the two bytes: port 80, which is 0x0050, is stored as 0x5000.
        buddy.port = static_cast<uint16_t>((port << 8) | (port >> 8));
        return GP_NO_ERROR;
    }
    case GPI_BM_INVITE: {
        std::string product;
        // Here "|p|" is the product and may not be empty; in a status the same key carries the
        // port.
        if (!hasText || !SubValue(text, "|p|", product, std::string::npos) || product.empty())
            return gpiBuddyUnexpected(iconnection);
        return GP_NO_ERROR;
    }
    default:
        return GP_NO_ERROR;
    }
}
