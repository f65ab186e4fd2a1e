#pragma once
// What the single-player campaign's two screens share: the thread pool's launch
// timing (kept while a start runs, the saved values put back on every way out), the
// countdown text, the log-on error scenes, the loading pictures' stages, the free save
// name and the stack's stop. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nCampaignScreens {

// While it lives the pool runs queued items without rest and in blocks of 99,999,999
// microseconds; its end puts the values found back.
class tPoolTimingGuard {
public:
    static constexpr float kLaunchDelayMultiple = 0.0f;
    static constexpr uint32_t kLaunchBlockSize = 99999999;

    tPoolTimingGuard();
    ~tPoolTimingGuard();
    tPoolTimingGuard(const tPoolTimingGuard&) = delete;
    tPoolTimingGuard& operator=(const tPoolTimingGuard&) = delete;

private:
    float fSavedDelayMultiple;
    uint32_t fSavedBlockSize;
};

// text, a blank line, then minutes:seconds (seconds always two digits).
std::string CountdownText(const std::string& text, int32_t seconds);
// The scene that shows a failed creation or log-on of that state.
const char* LogOnErrorScene(int32_t code);
// The loading picture (1 to 4) of the server at index of count; 4 for no servers.
int32_t LoaderStageOf(uint32_t index, uint32_t count);
// The race's letter of the loading scenes ('V', 'D', ...; a blank for a race without).
char LoaderRaceLetter(int32_t race);
// name when no save holds it, else the first of "name 2", "name 3", ... that none
// holds, each passed through the save-name rule.
std::string FreeSaveName(const std::string& name, const std::vector<std::string>& saves,
                         const std::function<std::string(const std::string&)>& validName);
// Begins the stack's shutdown, when there is a stack (whether there was one): the
// log-on controller is deleted first and the pool's queued items run; the game type
// goes back to 0 either way.
bool StopSinglePlayerStack();
// While the stack shuts down: false until it is down, then it is deleted.
bool FinishSinglePlayerStack();

}  // namespace nCampaignScreens
