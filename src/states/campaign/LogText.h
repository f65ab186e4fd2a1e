#pragma once
// The log-on screen's message log: entries newest first, each followed by a rule of 50
// '=' and a line break. It keeps at most kMaxBytes, dropping its oldest entries whole.
#include <cstddef>
#include <deque>
#include <string>

namespace nCampaignScreens {

class tLogText {
public:
    static constexpr std::size_t kMaxBytes = 32 * 1024;
    static constexpr std::size_t kRuleLength = 50;

    void mAdd(const std::string& message);
    void mClear();
    const std::string& mText() const { return fText; }
    std::size_t mEntryCount() const { return fEntries.size(); }

private:
    // Newest first, each with its rule.
    std::deque<std::string> fEntries;
    std::string fText;
    std::size_t fBytes = 0;
};

}  // namespace nCampaignScreens
