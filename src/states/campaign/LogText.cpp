/*
 * Keeps the log both as separate entries and as one joined string, so the text can be handed out
 * at once while the oldest entries can still be dropped whole.
 */
#include "states/campaign/LogText.h"

#include "MetaClient/TextCut.h"

namespace nCampaignScreens {

void tLogText::mAdd(const std::string& message)
{
    const std::string rule = std::string(kRuleLength, '=') + "\n";
    // The message gets 32768 - 51 = 32717 bytes, which leaves room for its rule.
    std::string entry = nMetaClient::CutToBytes(message, kMaxBytes - rule.size()) + rule;
    fBytes += entry.size();
    fEntries.push_front(std::move(entry));
    bool dropped = false;
    while (fBytes > kMaxBytes) {
        fBytes -= fEntries.back().size();
        fEntries.pop_back();
        dropped = true;
    }
    if (!dropped) {
        fText.insert(0, fEntries.front());
        return;
    }
    fText.clear();
    fText.reserve(fBytes);
    for (const std::string& kept : fEntries)
        fText += kept;
}

void tLogText::mClear()
{
    fEntries.clear();
    fText.clear();
    fBytes = 0;
}

}  // namespace nCampaignScreens
