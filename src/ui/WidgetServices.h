#pragma once
// What the game's widgets ask of the battle and the shell, as slots the layers above
// bind: src/entity binds the player's ship, the message queue, the simulation rates and
// the cloak; the session binds its state and the game-speed step; src/app the ambient
// light. An unbound slot answers as a game without a session does (state 0, no player
// ship, speed step 1, turning and charge rates 1.0) and does nothing when called. The
// scroll-text speed is kept here until the head-up texts bind it.
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>

struct tNetField;

struct tWidgetServices {
    // Network control's session state; 0 without a session.
    std::function<int32_t()> fSessionState;
    // The ship the local player controls; -1 without one.
    std::function<int32_t()> fPlayerShipId;
    // Queues a battle message for every machine (the network queue's QueueMsg).
    std::function<void(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay)> fQueueMsg;
    // Posts a mission-script event with its ten values.
    std::function<void(uint32_t event, const std::array<int32_t, 10>& values)> fPostScriptEvent;
    // The game clock's game-speed step (1 to 11) and its turning-rate and charge-rate
    // settings.
    std::function<int32_t()> fGameSpeedStep;
    std::function<float()> fTurnRate;
    std::function<float()> fChargeRate;
    // Engages (true) or disengages the cloak of the local player's ship where this
    // machine drives it; false when there is no such ship or it has no cloak.
    std::function<bool(bool engage)> fSetPlayerCloak;
    // The process-wide ambient light level that the model drawing reads.
    std::function<float()> fGetAmbientLight;
    std::function<void(float)> fSetAmbientLight;
    // The speed of the scrolling texts.
    std::function<float()> fGetScrollSpeed;
    std::function<void(float)> fSetScrollSpeed;
    // The real-time timer in microseconds, which runs on while the game is paused; unbound:
    // the monotonic clock.
    std::function<double()> fRealTimeMicros;
    // Whether Shift or Control is held; unbound: the framework's key state.
    std::function<bool()> fShiftDown;
    std::function<bool()> fControlDown;
    // [Debug] UIDebug.
    std::function<int32_t()> fUIDebug;
};

tWidgetServices& WidgetServices();
// Every slot unbound again, the kept scroll speed 25.0.
void ResetWidgetServices();

// The slots' answers, with the unbound defaults.
int32_t WidgetSessionState();
int32_t WidgetPlayerShipId();
int32_t WidgetGameSpeedStep();
float WidgetTurnRate();
float WidgetChargeRate();
float WidgetAmbientLight();
void WidgetSetAmbientLight(float level);
float WidgetScrollSpeed();
void WidgetSetScrollSpeed(float speed);
bool WidgetSetPlayerCloak(bool engage);
double WidgetRealTime();
bool WidgetShiftDown();
bool WidgetControlDown();
// [Debug] UIDebug; 0 unbound.
int32_t WidgetUIDebug();
void WidgetQueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay);

template <class T>
void WidgetQueueMsg(const T& body, uint8_t id, int32_t target, double delay)
{
    WidgetQueueMsg(&body, T::mGetFieldTable(), id, target, delay);
}

// The delay of the orders the widgets give the player's ship.
inline constexpr double kShipOrderDelay = 250.0;

// The script event a flashing control posts when the player answers it (all ten values
// 0).
inline constexpr uint32_t kAnsweredFlashEvent = 32768;
void WidgetPostScriptEvent(uint32_t event);
