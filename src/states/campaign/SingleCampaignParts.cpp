/*
 * Helpers for the single-player campaign screens: pool timing, countdown and loader values, save
 * names and the end of the server stack. Apart from the timing guard they keep no state. Stopping
 * takes two calls: StopSinglePlayerStack begins it, then FinishSinglePlayerStack is asked
 * repeatedly until it returns true.
 */
#include "states/campaign/SingleCampaignParts.h"

#include "common/Thread/ThreadPool.h"
#include "entity/specs/ShipEnums.h"
#include "states/FrontEndServices.h"
#include "states/campaign/SingleCampaignServices.h"

#include <algorithm>

namespace nCampaignScreens {

namespace {

// Beyond this many tries a name is given up (no folder holds that many saves).
constexpr int32_t kMaxSaveNumber = 10000;

}  // namespace

// Reads both values before changing either. Nested guards unwind correctly, as the inner one saves
// and restores the launch values.
tPoolTimingGuard::tPoolTimingGuard()
{
    tThreadPool* pool = tThreadPool::Instance();
    fSavedDelayMultiple = pool->GetDelayMultiple();
    fSavedBlockSize = pool->GetBlockSize();
    pool->SetDelayMultiple(kLaunchDelayMultiple);
    pool->SetBlockSize(kLaunchBlockSize);
}

tPoolTimingGuard::~tPoolTimingGuard()
{
    tThreadPool* pool = tThreadPool::Instance();
    pool->SetDelayMultiple(fSavedDelayMultiple);
    pool->SetBlockSize(fSavedBlockSize);
}

// Negative seconds count as 0. With 125 the end of the text is "2:05".
std::string CountdownText(const std::string& text, int32_t seconds)
{
    const int32_t shown = std::max(seconds, 0);
    const int32_t rest = shown % 60;
    return text + "\n\n" + std::to_string(shown / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

const char* LogOnErrorScene(int32_t code)
{
    switch (code) {
    case tSingleCampaignServices::kNoCharacter:
        return "Log_on_name_not_found";
    case tSingleCampaignServices::kAlreadyLoggedOn:
        return "Already_Logged_on";
    case tSingleCampaignServices::kBadName:
        return "Character_name_invalid";
    default:
        return "Unknown_Failure";
    }
}

// Splits the servers into four equal parts: index 2 of 5 gives 2 * 4 / 5 + 1 = 2. The zero check
// also prevents a division by zero.
int32_t LoaderStageOf(uint32_t index, uint32_t count)
{
    if (count == 0)
        return 4;
    return static_cast<int32_t>(std::min<uint32_t>(index * 4 / count + 1, 4));
}

char LoaderRaceLetter(int32_t race)
{
    return race >= 0 && race < kLetteredRaceCount ? kRaceLetters[race] : ' ';
}

std::string FreeSaveName(const std::string& name, const std::vector<std::string>& saves,
                         const std::function<std::string(const std::string&)>& validName)
{
    const auto taken = [&saves](const std::string& candidate) {
        return std::find(saves.begin(), saves.end(), candidate) != saves.end();
    };
    std::string candidate = validName(name);
    // Each number is added to the original name, so suffixes do not pile up ("Errand 3", not
    // "Errand 2 3"). The rule may change a name, so its result is what gets compared.
    for (int32_t number = 2; taken(candidate) && number <= kMaxSaveNumber; ++number)
        candidate = validName(name + " " + std::to_string(number));
    return candidate;
}

bool StopSinglePlayerStack()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    const bool stack = services.mHasStack();
    if (stack) {
        // The controller's relay lives on the stack's switch: it goes first.
        services.mDeleteController();
        services.mRunQueuedItems();
        services.mBeginShutdown();
    }
    FrontEndGame().mSetGameType(0);
    return stack;
}

bool FinishSinglePlayerStack()
{
    tSingleCampaignServices& services = SingleCampaignServices();
    if (!services.mIsFullyDown())
        return false;
    services.mDeleteStack();
    return true;
}

}  // namespace nCampaignScreens
