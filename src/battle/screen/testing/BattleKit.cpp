/*
 * Puts the battle screen into a known state for each test and records what it asks of its
 * surroundings. SetUp resets the shared managers and the state, then binds the kit's services and
 * sound manager; EnterBattle and Frame drive the screen through the state manager, and TearDown
 * undoes the bindings before the kit's objects go. The service methods answer from fields the test
 * fills and write calls down as short strings to compare. The sound log reads the same clock as
 * the services, so moving that clock also moves the log's times. With fRealTexts set, some text
 * calls reach the real implementation as well.
 */
#include "battle/screen/testing/BattleKit.h"

#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/TacticalRenderServices.h"
#include "sound/MusicDirector.h"
#include "sound/SndMgr.h"
#include "sound/VoiceManager.h"
#include "ui/VQXAppConnector.h"

#include <cstdio>

namespace nBattleKit {
namespace {

// A text without characters may give a null pointer, which std::string must not be built from; it
// becomes an empty string.
std::string Narrow(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

std::string Hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return buffer;
}

}  // namespace

void tKitSndMgr::mLog(const std::string& what)
{
    // The clock is in microseconds and the log in whole milliseconds, cut off and not rounded:
    // 1000000.0 logs as 1000.
    fCalls.push_back(std::to_string(static_cast<int64_t>(*fNow / 1000.0)) + " " + what);
}

// An empty queue answers 0, so a queued 0 looks the same to the caller as no event, though it is
// still removed.
int32_t tKitServices::Take(std::deque<int32_t>& queue)
{
    if (queue.empty())
        return 0;
    const int32_t value = queue.front();
    queue.pop_front();
    return value;
}

// player is written only when an event was waiting; otherwise it keeps the caller's value.
int32_t tKitServices::mPollSessionEvent(int32_t& player)
{
    if (fSessionEvents.empty())
        return 0;
    const auto [event, who] = fSessionEvents.front();
    fSessionEvents.pop_front();
    player = who;
    return event;
}

bool tKitServices::mGetPlayerName(int32_t player, tString& name)
{
    const auto found = fPlayerNames.find(player);
    if (found == fPlayerNames.end())
        return false;
    name = tString(found->second.c_str());
    return true;
}

// An unknown entity and one marked not hoverable give the same answer, and position stays
// untouched for both.
bool tKitServices::mGetHoverEntity(int32_t id, tVector3& position)
{
    const auto found = fEntities.find(id);
    if (found == fEntities.end() || !found->second.fHoverable)
        return false;
    position = found->second.fPosition;
    return true;
}

tString tKitServices::mLookupUIString(const char* tag, int32_t index)
{
    if (fRealTexts)
        return tBattleScreenServices::mLookupUIString(tag, index);
    // A negative index or one past the listed texts falls through to the made-up answer: index 2
    // of a tag with two texts gives the tag followed by #2.
    if (const auto found = fUIStrings.find(tag);
        found != fUIStrings.end() && index >= 0 && static_cast<size_t>(index) < found->second.size())
        return found->second[static_cast<size_t>(index)];
    return tString((std::string(tag) + "#" + std::to_string(index)).c_str());
}

void tKitServices::mSetNamedString(const char* name, const tString& text)
{
    fNamedStrings[name] = Narrow(text);
}

// Shows the whole request in the result: tag T, index 3, argument N and text abc give "T#3 N=abc".
// fRealTexts has no effect here.
tString tKitServices::mFormatUIString(const char* tag, int32_t index, const char* argument, const tString& text)
{
    return tString((std::string(tag) + "#" + std::to_string(index) + " " + argument + "=" + Narrow(text)).c_str());
}

void tKitServices::mShowText(const tString& text, const uint32_t* colour)
{
    // The real call comes in addition to the record, so a test can check fTexts in either mode.
    if (fRealTexts)
        tBattleScreenServices::mShowText(text, colour);
    fTexts.push_back(Narrow(text) + " " + (colour != nullptr ? Hex(*colour) : std::string("default")));
}

void tKitServices::mShowKey(const char* key, uint32_t colour, float seconds)
{
    char buffer[32];
    // One decimal here but two in mShowMessage, so expected strings must write 2.5 seconds as 2.5
    // for a key and 2.50 for a message.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(seconds));
    fTexts.push_back(std::string("key ") + key + " " + Hex(colour) + " " + buffer);
}

void tKitServices::mShowMessage(const char* key, int32_t variant, const uint32_t* colour, float seconds)
{
    if (fRealTexts)
        tBattleScreenServices::mShowMessage(key, variant, colour, seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(seconds));
    fTexts.push_back(std::string("message ") + key + " " + std::to_string(variant) + " " +
                     (colour != nullptr ? Hex(*colour) : std::string("default")) + " " + buffer);
}

t3DVisual* tKitServices::mCreateModelVisual(const char* file)
{
    fModelsMade.push_back(file);
    // The visual takes fModelsReleasable as it is now, so changing the flag later does not alter
    // models already made. It also keeps a pointer to fModelsAlive and counts itself out on
    // deletion, so it must not outlive these services.
    return new tKitVisual(file, fModelsReleasable, &fModelsAlive);
}

bool tKitServices::mGetSceneObjectRect(const std::string& name, tWindowRect& rect)
{
    const auto found = fSceneObjects.find(name);
    if (found == fSceneObjects.end())
        return false;
    rect = found->second;
    return true;
}

void tBattleKit::AimCameraAtViewport()
{
    tScreenProjector& projector = BattleRenderServices().mProjector();
    projector.fCentreX = 400.0f;
    projector.fCentreY = 300.0f;
    projector.fXScale = -1.0f;
    projector.fYScale = 1.0f;
    // Turned half about x: window right is the world's +x, window down its +y.
    const float camera[16] = {1, 0, 0, -400, 0, -1, 0, 300, 0, 0, -1, -1, 0, 0, 0, 1};
    // A plane point (x, y, 0) becomes (x - 400, 300 - y, -1) in camera space: (500, 200, 0) gives
    // (100, 100, -1), one unit per pixel at depth 1. Setting the matrix here lets a test pick
    // before a frame was drawn.
    tState_Tactical::Instance().mRender().fFrame.fView = tMatrix4(camera);
}

void tBattleKit::SetUp()
{
    nShellTest::ResetShell();
    ResetSndMgr();
    ResetMusicDirector();
    ResetVoiceManager();
    UnregisterBattleBindings();
    State().mResetForTesting();
    AimCameraAtViewport();
    // The sound manager holds the address of the services' clock, not a copy, so AdvanceMillis
    // shows in its log at once.
    fSound = std::make_unique<tKitSndMgr>(&fServices.fNowMicros);
    SetSndMgr(fSound.get());
    SetBattleScreenServices(&fServices);
    fFirst = std::make_unique<tKitNextState>("KitFirst");
    fSelectGame = std::make_unique<tKitNextState>("SelectGame");
    fContinueCampaign = std::make_unique<tKitNextState>("ContinueCampaign");
}

void tBattleKit::TearDown()
{
    // Leaving the battle comes first, while the kit's services, sound manager and first state
    // still exist for whatever the screen does on the way out.
    if (tGameStateMgr::GetCurrentState() == &State())
        tGameStateMgr::SwitchState(fFirst.get());
    UnregisterBattleBindings();
    // The models kept by a release that answered false.
    for (int32_t i = 0; i < tState_Tactical::kModelCount; ++i)
        delete tState_Tactical::GetModel(i);
    State().mResetForTesting();
    SetBattleScreenServices(nullptr);
    ResetSndMgr();
    ResetMusicDirector();
    ResetVoiceManager();
    // The current state may still be fFirst, so the manager is reset before the kit's states are
    // destroyed below.
    tGameStateMgr::ResetForTesting();
    fContinueCampaign.reset();
    fSelectGame.reset();
    fFirst.reset();
    fSound.reset();
    nShellTest::ResetShell();
}

// The first state is entered only if none is current, so a test may start the battle from a state
// of its own. A failed ASSERT leaves just this method, and the calling test runs on unless it
// checks for the failure.
void tBattleKit::EnterBattle()
{
    if (tGameStateMgr::GetCurrentState() == nullptr) {
        ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    }
    ASSERT_TRUE(tGameStateMgr::SwitchState(&State()));
}

// The clock does not move by itself; a test that needs time to pass calls AdvanceMillis before the
// frame.
void tBattleKit::Frame()
{
    tGameStateMgr::UpdateCurrentState();
}

void tBattleKit::Queue(uint32_t code, uint32_t parameter, int32_t x, int32_t y)
{
    tGameEvent event;
    event.fType = code;
    // Only the first data word is filled; the others keep what a new event holds.
    event.fData[0] = parameter;
    event.fX = x;
    event.fY = y;
    tGameStateMgr::QueueEvent(event);
}

}  // namespace nBattleKit
