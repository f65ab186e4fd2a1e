/*
 * Keeps the registry of states, the current state with a stack of states to return to, a ring of
 * input events and a nested pause count, and passes the frame's calls to the current state. A
 * switch exits the old state before it enters the new one, and a push or pop changes the stack
 * only after that switch has succeeded. Input goes to the UI glue first, then through the current
 * state's filter into the ring, which GetNextEvent empties. Once the closing flag is set, lookups
 * find nothing, switches are refused and no event goes in or out.
 */
#include "app/GameStateMgr.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Text/GLDC.h"
#include "app/FrameCallList.h"
#include "app/GameState.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "app/ShellHooks.h"
#include "app/ShellTrace.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "platform/TextCase.h"
#include "platform/Window.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <cstdio>

namespace {

// The registry is constant-initialised: states are static objects of any library.
constinit tGameState* gHead = nullptr;

// The connector registers the controls of the scenes shown from now on by the state's table.
void SetStateTable(const tGameState* state)
{
    if (tVQXAppConnector* connector = AppConnector())
        connector->SetCurrentStateTable(state != nullptr ? state->GetControlCommandTable() : nullptr);
}
constinit int32_t gNextId = 0;
// The state Start pushes; a static text, set before the program starts.
constinit const char* gFirstState = "startup";

struct tManagerData {
    int32_t fMouseX = 0;
    int32_t fMouseY = 0;
    nPlatform::tWindow* fWindow = nullptr;
    void* fSecondary = nullptr;
    tView3D* fLastView = nullptr;
    bool fShuttingDown = false;
    int32_t fFpsOverlay = -1;
    bool fPauseToggle = false;
    int32_t fPauseDepth = 0;

    tGameState* fCurrent = nullptr;
    uint32_t fSwitchValue = 0;
    // An entry is null when nothing was current at the push or when its state has since been
    // destroyed.
    std::vector<tGameState*> fStack;
    bool fGlueStarted = false;
    std::string fCommandLine;
    std::string fStateName;
    char fResolution[32] = {};

    tGameEvent fRing[tGameStateMgr::kRingSlots];
    int32_t fHead = 0;
    int32_t fTail = 0;
    int32_t fCount = 0;
};

tManagerData& Data()
{
    static tManagerData data;
    return data;
}

struct tKeyRow {
    int32_t fFramework;
    int32_t fGame;
};
constexpr tKeyRow kSingleKeys[] = {{8, 256}, {9, 257}, {13, 258}, {27, 259}, {32, 260}, {256, 261}};

std::string NameOf(const tGameState* state)
{
    const char* name = state->GetName();
    return name ? name : "";
}

void TraceRefusedEnter(const tGameState* state, const std::string& outcome)
{
    nShell::WriteTrace("Game state \"" + NameOf(state) + "\" refused to enter" + outcome + "\n");
}

}  // namespace

// --- Registry ----------------------------------------------------------------------

void tGameStateMgr::Link(tGameState* state)
{
    // Made before the first state, so it is destroyed after the last one, whose
    // destructor still unlinks it from the current state and the stack.
    Data();
    state->fNext = gHead;
    gHead = state;
}

void tGameStateMgr::Unlink(tGameState* state)
{
    for (tGameState** at = &gHead; *at; at = &(*at)->fNext)
        if (*at == state) {
            *at = state->fNext;
            break;
        }
    tManagerData& data = Data();
    if (data.fCurrent == state)
        data.fCurrent = nullptr;
    // Entries are blanked, not erased, so the stack keeps its depth; PopState refuses a blank one.
    for (tGameState*& entry : data.fStack)
        if (entry == state)
            entry = nullptr;
}

int32_t tGameStateMgr::TakeNextId()
{
    return gNextId++;
}

tGameState* tGameStateMgr::FindStateById(int32_t id)
{
    if (IsShuttingDown())
        return nullptr;
    for (tGameState* state = gHead; state; state = state->fNext)
        if (state->GetId() == id)
            return state;
    return nullptr;
}

tGameState* tGameStateMgr::FindStateByName(const char* name)
{
    if (IsShuttingDown() || !name)
        return nullptr;
    // The list is newest first, so of two states with the same name the one constructed later is
    // found.
    for (tGameState* state = gHead; state; state = state->fNext)
        if (const char* own = state->GetName(); own && nPlatform::EqualNoCase(own, name))
            return state;
    return nullptr;
}

tGameState* tGameStateMgr::GetCurrentState()
{
    return IsShuttingDown() ? nullptr : Data().fCurrent;
}

tGameState* tGameStateMgr::GetStackedState()
{
    if (IsShuttingDown() || Data().fStack.empty())
        return nullptr;
    return Data().fStack.back();
}

const char* tGameStateMgr::GetStackedStateName()
{
    tGameState* top = GetStackedState();
    return top ? top->GetName() : nullptr;
}

size_t tGameStateMgr::GetStackDepth()
{
    return IsShuttingDown() ? 0 : Data().fStack.size();
}

uint32_t tGameStateMgr::GetSwitchValue()
{
    return IsShuttingDown() ? 0 : Data().fSwitchValue;
}

// --- Start-up and shutdown ---------------------------------------------------------

bool tGameStateMgr::Start(nPlatform::tWindow* window, void* secondary)
{
    tManagerData& data = Data();
    // Only a failed glue start gives false; a first state that is missing or refuses to enter
    // still gives true.
    if (!Hook<tUiGlueHook>().mStart(window, 1))
        return false;
    data.fGlueStarted = true;
    data.fWindow = window;
    data.fSecondary = secondary;
    // Must come before the push, since lookups and switches are refused while the flag is set.
    data.fShuttingDown = false;
    PushStateByName(gFirstState);
    return true;
}

void tGameStateMgr::SetFirstStateName(const char* name)
{
    // The pointer is kept, not the text, so the text must still exist when Start runs.
    gFirstState = name;
}

void tGameStateMgr::Shutdown()
{
    tManagerData& data = Data();
    // The state's Exit sees the program closing, as it does after Quit.
    data.fShuttingDown = true;
    LeaveAllStates();
    if (data.fGlueStarted) {
        data.fGlueStarted = false;
        Hook<tUiGlueHook>().mRelease();
    }
}

// Does not return: the states are left first, then the exception unwinds the caller. A quit during
// a frame's update is caught in UpdateCurrentState, one from a closing state's Exit in
// LeaveAllStates.
void tGameStateMgr::Quit()
{
    Data().fShuttingDown = true;
    LeaveAllStates();
    throw tGameStateMgr_QuitException();
}

// With A current and a stack of null, B, A, the Exits run for A and then B; the second A and the
// null are skipped. A state on the stack already had its Exit run when another was pushed over it,
// so Exit must bear another call at closing.
void tGameStateMgr::LeaveAllStates()
{
    tManagerData& data = Data();
    // Each state is taken off before its Exit runs, so that an Exit that quits leaves only
    // the states below it; the states stay in the stack until then, so that one destroyed
    // meanwhile is dropped from it.
    std::vector<tGameState*> left;
    auto leave = [&left](tGameState* state) {
        if (state == nullptr || std::find(left.begin(), left.end(), state) != left.end())
            return;
        left.push_back(state);
        // A quit from inside an Exit leaves the remaining states by a nested call and then throws;
        // caught here, it lets the outer loop end on an empty stack.
        try {
            ExitState(state);
        } catch (const tGameStateMgr_QuitException&) {
        }
    };
    tGameState* const current = data.fCurrent;
    data.fCurrent = nullptr;
    leave(current);
    while (!data.fStack.empty()) {
        tGameState* const state = data.fStack.back();
        data.fStack.pop_back();
        leave(state);
    }
    // ExitState does not reach its own clearing when Exit throws, so the ring is emptied here as
    // well.
    ClearRing();
}

bool tGameStateMgr::IsShuttingDown()
{
    return Data().fShuttingDown;
}

// --- Switching ---------------------------------------------------------------------

bool tGameStateMgr::EnterState(tGameState* state)
{
    return state && state->Enter();
}

bool tGameStateMgr::ExitState(tGameState* state)
{
    // The ring is emptied even when Exit refuses, so input queued for the old state does not reach
    // the next one.
    const bool done = state && state->Exit();
    ClearRing();
    return done;
}

// Returns whether next became current. A refusal by CanLeave or by the old state's Exit keeps the
// old state current; once it has exited, the only way back is to enter it again. Switching to the
// state that is already current exits and enters it.
bool tGameStateMgr::SwitchState(tGameState* next)
{
    tManagerData& data = Data();
    if (IsShuttingDown() || !next)
        return false;
    if (data.fCurrent) {
        if (!data.fCurrent->CanLeave(next))
            return false;
        if (!ExitState(data.fCurrent))
            return false;
    }
    tGameState* const previous = data.fCurrent;
    // Set before Enter, which can therefore read it through GetSwitchValue.
    data.fSwitchValue = next->GetSwitchValue();
    // No state is current while Enter runs, so filters are skipped, typed characters are dropped
    // and PushIfCurrent does nothing.
    data.fCurrent = nullptr;
    SetStateTable(next);
    if (EnterState(next)) {
        data.fCurrent = next;
        return true;
    }
    // The old state has been left: it is entered again, so that a refused switch leaves
    // a state current that draws and takes input.
    TraceRefusedEnter(next, previous ? "; \"" + NameOf(previous) + "\" is entered again" : "");
    if (!previous) {
        SetStateTable(nullptr);
        return false;
    }
    data.fSwitchValue = previous->GetSwitchValue();
    SetStateTable(previous);
    if (EnterState(previous))
        data.fCurrent = previous;
    else
        TraceRefusedEnter(previous, " again; no state is current");
    return false;
}

bool tGameStateMgr::PushState(tGameState* state)
{
    // Taken before the switch changes fCurrent and stacked only after it succeeds. The first push
    // finds nothing current, so it stacks null.
    tGameState* previous = Data().fCurrent;
    if (!SwitchState(state))
        return false;
    Data().fStack.push_back(previous);
    return true;
}

bool tGameStateMgr::PushStateByName(const char* name)
{
    tGameState* state = FindStateByName(name);
    // A switch to a screen this program does not have is refused and traced.
    if (state == nullptr && name != nullptr && !IsShuttingDown())
        nShell::WriteTrace(std::string("No game state \"") + name + "\" to switch to\n");
    return PushState(state);
}

bool tGameStateMgr::PushStateById(int32_t id)
{
    return PushState(FindStateById(id));
}

bool tGameStateMgr::PopState()
{
    tManagerData& data = Data();
    if (data.fStack.empty())
        return false;
    // The entry stays on the stack until the switch succeeds, so a refused pop loses nothing from
    // it. With a stack of null, A and B current, one pop makes A current and the next returns
    // false at the null.
    if (!SwitchState(data.fStack.back()))
        return false;
    data.fStack.pop_back();
    return true;
}

void tGameStateMgr::ClearStateStack()
{
    Data().fStack.clear();
}

void tGameStateMgr::DropStackedState()
{
    if (!Data().fStack.empty())
        Data().fStack.pop_back();
}

bool tGameStateMgr::SwitchOrReturnTo(tGameState* next)
{
    // Returning to the top entry takes it off the stack; a plain switch would leave it there to be
    // returned to again. Deeper entries are not looked for.
    if (next != nullptr && next == GetStackedState())
        return PopState();
    return SwitchState(next);
}

void tGameStateMgr::SetCurrentStateName(const std::string& name)
{
    Data().fStateName = name;
}

const std::string& tGameStateMgr::GetCurrentStateName()
{
    return Data().fStateName;
}

// --- Input -------------------------------------------------------------------------

int32_t tGameStateMgr::GameKeyOf(int32_t frameworkKey)
{
    for (const tKeyRow& row : kSingleKeys)
        if (row.fFramework == frameworkKey)
            return row.fGame;
    // A shift by 5: 257 gives 262 and 299 gives 304. The table is tried first, so 13 gives 258,
    // and a key in neither, such as 65, passes unchanged.
    if (frameworkKey >= 257 && frameworkKey <= 299)
        return frameworkKey + 5;
    return frameworkKey;
}

bool tGameStateMgr::IsGlueKey(int32_t frameworkKey)
{
    return frameworkKey >= 256 && frameworkKey <= 277;
}

uint32_t tGameStateMgr::MouseEventType(int32_t button)
{
    // Buttons close up into types 1 to 7: 5 gives 4, 6 gives 5, 8 gives 6 and 9 gives 7. Others, 4
    // and 7 among them, give 0, which PostMouseEvent does not queue.
    switch (button) {
    case 1:
    case 2:
    case 3:
        return static_cast<uint32_t>(button);
    case 5:
        return 4;
    case 6:
        return 5;
    case 8:
        return 6;
    case 9:
        return 7;
    default:
        return 0;
    }
}

uint32_t tGameStateMgr::Modifiers()
{
    return (::IsControlKeyDown() ? tGameEvent::kControl : 0u) | (::IsShiftKeyDown() ? tGameEvent::kShift : 0u);
}

void tGameStateMgr::PostKeyEvent(int32_t key)
{
    if (IsShuttingDown())
        return;
    const int32_t game = GameKeyOf(key);
    if (IsGlueKey(key))
        Hook<tUiGlueHook>().mKey(key);
    tGameEvent event;
    event.fType = tGameEvent::kKeyDown;
    event.fKey = game;
    event.fModifiers = Modifiers();
    // Asks for the cursor afresh; a character event takes the stored position instead.
    UpdateMousePosition();
    event.fX = Data().fMouseX;
    event.fY = Data().fMouseY;
    // The filter may alter the event, or drop it by setting its type to 0. With no current state a
    // key-down is still queued, unlike a character.
    if (tGameState* state = Data().fCurrent)
        state->FilterKeyDown(event);
    if (event.fType != 0)
        QueueEvent(event);
}

void tGameStateMgr::PostKeyUpEvent(int32_t character)
{
    if (IsShuttingDown())
        return;
    Hook<tUiGlueHook>().mChar(character);
    tGameEvent event;
    event.fType = tGameEvent::kCharacter;
    event.fKey = character;
    event.fModifiers = Modifiers();
    event.fX = Data().fMouseX;
    event.fY = Data().fMouseY;
    if (tGameState* state = Data().fCurrent)
        state->FilterKeyUp(event);
    else
        event.fType = 0;
    if (event.fType != 0)
        QueueEvent(event);
}

void tGameStateMgr::PostMouseEvent(int32_t x, int32_t y, uint32_t w, int32_t button)
{
    if (IsShuttingDown())
        return;
    Hook<tUiGlueHook>().mMouse(x, y, w, button);
    const uint32_t type = MouseEventType(button);
    if (type == 0)
        return;
    tGameEvent event;
    event.fType = type;
    event.fModifiers = Modifiers();
    event.fX = x;
    event.fY = y;
    if (tGameState* state = Data().fCurrent)
        state->FilterMouse(event);
    if (event.fType != 0)
        QueueEvent(event);
}

bool tGameStateMgr::QueueEvent(const tGameEvent& event)
{
    tManagerData& data = Data();
    // One slot is left unused. When the ring is full the new event is dropped and the older ones
    // stay.
    if (IsShuttingDown() || data.fCount >= kRingSlots - 1)
        return false;
    data.fRing[data.fTail] = event;
    data.fTail = (data.fTail + 1) % kRingSlots;
    ++data.fCount;
    return true;
}

bool tGameStateMgr::GetNextEvent(tGameEvent& event)
{
    tManagerData& data = Data();
    if (IsShuttingDown() || data.fCount <= 0) {
        event.fType = 0;
        return false;
    }
    event = data.fRing[data.fHead];
    data.fHead = (data.fHead + 1) % kRingSlots;
    --data.fCount;
    return true;
}

int32_t tGameStateMgr::QueuedEventCount()
{
    return Data().fCount;
}

void tGameStateMgr::ClearRing()
{
    tManagerData& data = Data();
    data.fHead = data.fTail = data.fCount = 0;
}

void tGameStateMgr::UpdateMousePosition()
{
    if (IsShuttingDown())
        return;
    tManagerData& data = Data();
    GetCursorClientPos(&data.fMouseX, &data.fMouseY, data.fWindow);
}

void tGameStateMgr::GetMousePosition(int32_t& x, int32_t& y)
{
    x = Data().fMouseX;
    y = Data().fMouseY;
}

int32_t tGameStateMgr::GetMousePositionX()
{
    return Data().fMouseX;
}
int32_t tGameStateMgr::GetMousePositionY()
{
    return Data().fMouseY;
}

bool tGameStateMgr::IsKeyDown(int32_t gameKey)
{
    // The reverse of GameKeyOf: 258 asks for 13, 261 for 256 and 262 for 257. Codes outside the
    // table and the shifted range are asked for as they stand.
    int32_t framework = gameKey;
    bool mapped = false;
    for (const tKeyRow& row : kSingleKeys)
        if (row.fGame == gameKey) {
            framework = row.fFramework;
            mapped = true;
            break;
        }
    if (!mapped && gameKey >= 262 && gameKey <= 304)
        framework = gameKey - 5;
    return ::IsKeyDown(framework);
}

bool tGameStateMgr::IsControlDown()
{
    return ::IsControlKeyDown();
}
bool tGameStateMgr::IsShiftDown()
{
    return ::IsShiftKeyDown();
}

void tGameStateMgr::HandleCommandLine(const char* text)
{
    Data().fCommandLine = text ? text : "";
    tCommandLineArgs::Instance()->Split(Data().fCommandLine);
}

const std::string& tGameStateMgr::GetCommandLine()
{
    return Data().fCommandLine;
}

// --- Per frame ---------------------------------------------------------------------

void tGameStateMgr::UpdateCurrentState()
{
    tManagerData& data = Data();
    if (IsShuttingDown())
        return;
    // Applied before the test for a current state, so a request is used up even when there is
    // none. A toggle takes back one level only: at depth 2 it gives 1 and the game stays paused.
    if (data.fPauseToggle) {
        data.fPauseToggle = false;
        SetPaused(data.fPauseDepth == 0);
    }
    if (!data.fCurrent)
        return;
    // A quit from a frame call or from the state ends the update here; the states have been left
    // by then, and IsShuttingDown tells the caller.
    try {
        tFrameCallList::Instance()->RunAll();
        // Looked at again because a frame call may have left no state current.
        if (data.fCurrent)
            data.fCurrent->Update();
    } catch (const tGameStateMgr_QuitException&) {
    }
}

void tGameStateMgr::PreRender(tView3D* view)
{
    if (tGameState* state = GetCurrentState())
        state->PreRender(view);
}

void tGameStateMgr::Render3D(tView3D* view)
{
    if (tGameState* state = GetCurrentState())
        state->Render3D(view);
}

void tGameStateMgr::OnOverlayBegin(tGLSurface* surface)
{
    if (tGameState* state = GetCurrentState())
        state->OnOverlayBegin(surface);
}

void tGameStateMgr::DrawOverlay(tGLSurface* surface)
{
    tManagerData& data = Data();
    if (tGameState* state = GetCurrentState())
        state->DrawOverlay(surface);
    if (data.fGlueStarted)
        Hook<tUiGlueHook>().mBlit(surface);
    // The setting is read once, at the first overlay; later changes to it are not seen.
    if (data.fFpsOverlay < 0)
        data.fFpsOverlay = GetINIMgr()->mGetInt("Debug", "fps", 0) != 0 ? 1 : 0;
    if (data.fFpsOverlay == 1)
        DrawFpsOverlay(surface);
}

void tGameStateMgr::OnViewChanged(tGLSurface* surface)
{
    if (tGameState* state = GetCurrentState())
        state->OnViewChanged(surface);
}

void tGameStateMgr::OnViewAttached(tView3D* view)
{
    Data().fLastView = view;
    if (tGameState* state = GetCurrentState())
        state->OnViewAttached(view);
}

void tGameStateMgr::OnViewDetached(tView3D* view)
{
    // A detached view is stored too, so this is the last view passed in, not a sign that one is
    // attached.
    Data().fLastView = view;
    if (tGameState* state = GetCurrentState())
        state->OnViewDetached(view);
}

tView3D* tGameStateMgr::GetLastViewArgument()
{
    return Data().fLastView;
}

// --- Pause -------------------------------------------------------------------------

void tGameStateMgr::SetPaused(bool paused)
{
    tManagerData& data = Data();
    tSessionHook& session = Hook<tSessionHook>();
    // Calls nest: pause, pause, resume, resume gives depths 1, 2, 1, 0, and only the first and
    // last of them touch the clocks. While a film plays just the game clock is held; otherwise the
    // real timer and the glue's timers stop and the session is told.
    if (paused) {
        if (data.fPauseDepth == 0) {
            if (session.mIsFilmPlaying()) {
                session.mPauseGameClock(true);
            } else {
                GetRealTimer().SetPaused(true);
                Hook<tUiGlueHook>().mSuspendTimers(true);
                session.mNotePause(true);
            }
        }
        ++data.fPauseDepth;
        return;
    }
    // A resume without a pause is ignored; a depth below 0 would make the next pause miss its test
    // for 0.
    if (data.fPauseDepth <= 0) {
        data.fPauseDepth = 0;
        return;
    }
    if (--data.fPauseDepth > 0)
        return;
    if (session.mIsFilmPlaying()) {
        session.mPauseGameClock(false);
    } else {
        Hook<tUiGlueHook>().mSuspendTimers(false);
        GetRealTimer().SetPaused(false);
        session.mNotePause(false);
    }
}

bool tGameStateMgr::IsPaused()
{
    return Data().fPauseDepth > 0;
}

int32_t tGameStateMgr::PauseDepth()
{
    return Data().fPauseDepth;
}

void tGameStateMgr::RequestPauseToggle()
{
    // Only noted here; the next UpdateCurrentState acts on it, so several requests between two
    // updates count as one. Refusal is asked now, not then.
    if (!Hook<tSessionHook>().mPauseRefused())
        Data().fPauseToggle = true;
}

// --- Window helpers ----------------------------------------------------------------

int32_t tGameStateMgr::GetWindowClientWidth()
{
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    return width;
}

int32_t tGameStateMgr::GetWindowClientHeight()
{
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    return height;
}

void tGameStateMgr::GetScreenSize(int32_t& width, int32_t& height)
{
    width = height = 0;
    if (tApplication* app = GetApplication()) {
        width = app->mGetClientWidth();
        height = app->mGetClientHeight();
    }
}

bool tGameStateMgr::IsScreen640x480()
{
    return GetWindowClientWidth() == 640 && GetWindowClientHeight() == 480;
}

const char* tGameStateMgr::GetResolutionName()
{
    // Gives, for example, 800x600. The text lies in shared storage that the next call overwrites,
    // so use or copy it before then.
    std::snprintf(Data().fResolution, sizeof Data().fResolution, "%dx%d", GetWindowClientWidth(),
                  GetWindowClientHeight());
    return Data().fResolution;
}

void tGameStateMgr::DrawFpsOverlay(tGLSurface* surface)
{
    if (!surface)
        return;
    tGLDC dc;
    dc.mSetSurface(surface);
    // Tenths as a whole number: 59.94 becomes 599, printed as 59.9, cut off and not rounded.
    const int32_t v = static_cast<int32_t>(GetRealTimer().FramesPerSecond() * 10.0f);
    char text[64];
    std::snprintf(text, sizeof text, "FPS: %3d.%d[%u]", v / 10, v % 10, Hook<tSessionHook>().mGameFrameCount());
    tGLColor previous;
    const tGLColor black = tGLColor::FromRGB(0, 0, 0, 255);
    const tGLColor white = tGLColor::FromRGB(255, 255, 255, 255);
    dc.mSetForeColor(&previous, &black);
    dc.mSetBackColor(&previous, &white);
    dc.mSetOpaque(false);
    dc.mSetTextFlags(tGLDC::kAlignRight);
    const tGLRect* bounds = surface->mGetBounds();
    dc.mDrawText(bounds->fRight - 30, 30, text, -1, false);
}

void tGameStateMgr::ResetForTesting()
{
    // The registry, the id counter and the first state's name stay as they are, so states already
    // constructed can still be found.
    Data() = tManagerData();
}

void tGameStateMgr::SetWindowForTesting(nPlatform::tWindow* window)
{
    Data().fWindow = window;
}
