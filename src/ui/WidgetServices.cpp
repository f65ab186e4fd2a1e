/*
 * Gives widgets one place to ask about the session, the player's ship and the input state without
 * depending on the layers that know the answers. Callers bind functions into the slots returned by
 * WidgetServices, and each Widget function calls its slot or falls back to a default, a kept value
 * or a platform query. All of them share one static state, which ResetWidgetServices puts back to
 * its initial values.
 */
#include "ui/WidgetServices.h"

#include "Vantor/UI/App/Application.h"
#include "ui/FleetWorld.h"
#include "ui/MapWorld.h"

#include <chrono>

namespace {

constexpr float kDefaultScrollSpeed = 25.0f;
// The ambient light a game without a 3D application keeps.
constexpr float kDefaultAmbientLight = 0.3f;

struct tWidgetState {
    tWidgetServices fServices;
    float fScrollSpeed = kDefaultScrollSpeed;
    float fAmbientLight = kDefaultAmbientLight;
};

tWidgetState& State()
{
    static tWidgetState state;
    return state;
}

// R is deduced from the fallback, and the slot's result is converted to it. An empty std::function
// tests false, so it is never called.
template <class R, class F>
R Ask(const F& slot, R unbound)
{
    return slot ? slot() : unbound;
}

}  // namespace

tWidgetServices& WidgetServices()
{
    return State().fServices;
}

void ResetWidgetServices()
{
    // Assigning over the state keeps references from WidgetServices valid, though their slots are
    // now empty. Both kept levels return to their defaults, 25.0 and 0.3.
    State() = tWidgetState{};
    SetMapWorld(nullptr);
    SetFleetWorld(nullptr);
}

int32_t WidgetSessionState()
{
    return Ask(State().fServices.fSessionState, 0);
}
int32_t WidgetPlayerShipId()
{
    return Ask(State().fServices.fPlayerShipId, -1);
}
int32_t WidgetGameSpeedStep()
{
    return Ask(State().fServices.fGameSpeedStep, 1);
}
float WidgetTurnRate()
{
    return Ask(State().fServices.fTurnRate, 1.0f);
}
int32_t WidgetUIDebug()
{
    return Ask(State().fServices.fUIDebug, 0);
}
float WidgetChargeRate()
{
    return Ask(State().fServices.fChargeRate, 1.0f);
}

float WidgetAmbientLight()
{
    return Ask(State().fServices.fGetAmbientLight, State().fAmbientLight);
}

void WidgetSetAmbientLight(float level)
{
    // A bound setter takes the level alone and the kept one stays as it was: after setting 0.5
    // through a slot, the kept level is still 0.3. Getter and setter should therefore be bound
    // together.
    if (State().fServices.fSetAmbientLight)
        State().fServices.fSetAmbientLight(level);
    else
        State().fAmbientLight = level;
}

float WidgetScrollSpeed()
{
    return Ask(State().fServices.fGetScrollSpeed, State().fScrollSpeed);
}

void WidgetSetScrollSpeed(float speed)
{
    if (State().fServices.fSetScrollSpeed)
        State().fServices.fSetScrollSpeed(speed);
    else
        State().fScrollSpeed = speed;
}

bool WidgetSetPlayerCloak(bool engage)
{
    // Unbound, the answer is false, the same as for a cloak that could not be switched.
    return State().fServices.fSetPlayerCloak ? State().fServices.fSetPlayerCloak(engage) : false;
}

double WidgetRealTime()
{
    if (State().fServices.fRealTimeMicros)
        return State().fServices.fRealTimeMicros();
    // The steady clock's starting point is unspecified, so only differences between two readings
    // mean anything.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

bool WidgetShiftDown()
{
    return State().fServices.fShiftDown ? State().fServices.fShiftDown() : IsShiftKeyDown();
}

bool WidgetControlDown()
{
    return State().fServices.fControlDown ? State().fServices.fControlDown() : IsControlKeyDown();
}

void WidgetQueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay)
{
    // Without a bound queue the message is dropped, and the caller is not told.
    if (State().fServices.fQueueMsg)
        State().fServices.fQueueMsg(body, table, id, target, delay);
}

void WidgetPostScriptEvent(uint32_t event)
{
    if (State().fServices.fPostScriptEvent)
        State().fServices.fPostScriptEvent(event, std::array<int32_t, 10>{});
}
