#pragma once
// The scripted test client's machinery: a simulator holds one script at a time; a script
// is a list of (event, action) pairs, and an event that arrives runs the action paired
// with it. Event 0 tells a script it was entered, 1 that it is being left; the other
// codes are test steps. Nothing in the game program sends simulator events.
//
// Scripts are counted: the simulator and the actions that switch to a script hold
// references to it. HandleEvent keeps the script alive while its actions run (an action
// may switch the simulator away from it) and gives that reference back whether or not
// an action ran; it answers true when no other reference is left, for a caller that
// holds none. Main thread only.
#include "Vantor/UI/Core/UIEvent.h"
#include "app/GameEvent.h"
#include "common/Thread/Callback.h"
#include "common/Thread/RefCount.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nTestSim {

struct tSimEvent {
    static constexpr uint32_t kEnter = 0;
    static constexpr uint32_t kLeave = 1;
    uint32_t fCode = 0;
    bool operator==(const tSimEvent&) const = default;
};

class tScriptAction {
public:
    virtual ~tScriptAction() = default;
    virtual void Run(const tSimEvent& event) = 0;
};

// An event and the action that it runs (owned).
class tScriptTuple {
public:
    tScriptTuple(tSimEvent event, std::unique_ptr<tScriptAction> action) : fEvent(event), fAction(std::move(action)) {}
    virtual ~tScriptTuple() = default;
    // Runs the action when the event is the tuple's; whether it ran.
    bool HandleEvent(const tSimEvent& event);

private:
    tSimEvent fEvent;
    std::unique_ptr<tScriptAction> fAction;
};

class tSimulator;

class tScript : public tRefCount {
public:
    explicit tScript(tSimulator& simulator) : fSimulator(simulator) {}
    ~tScript() override;
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    // Offers the event to the pairs in order; the first that takes it runs its action.
    virtual bool HandleEvent(const tSimEvent& event);
    // Lets go of every pair (and what they reference), to break reference cycles when
    // the simulator goes.
    virtual void Dismantle();

    void Add(uint32_t code, std::unique_ptr<tScriptAction> action);
    tSimulator& Simulator() const { return fSimulator; }

protected:
    // The pairs' answer: whether one took the event.
    bool OfferToTuples(const tSimEvent& event);

private:
    tSimulator& fSimulator;
    std::vector<std::unique_ptr<tScriptTuple>> fTuples;
};

class tSimulator {
public:
    tSimulator() = default;
    virtual ~tSimulator();
    tSimulator(const tSimulator&) = delete;
    tSimulator& operator=(const tSimulator&) = delete;

    // The current script gets event 1 and OnLeave; the next one becomes current and
    // gets OnEnter and event 0.
    void SwitchTo(const tRefPtr<tScript>& next);
    // Hands an event to the current script.
    void HandleEvent(const tSimEvent& event);
    tScript* Current() const { return fCurrent.Get(); }

    // The time in whole seconds that the scripts read (a steady clock unless set).
    void SetClock(std::function<int64_t()> seconds) { fSeconds = std::move(seconds); }
    int64_t NowSeconds() const;

private:
    tRefPtr<tScript> fCurrent;
    std::function<int64_t()> fSeconds;
};

// Makes the target the simulator's current script.
class tTransitionAction : public tScriptAction {
public:
    tTransitionAction(tSimulator& simulator, tRefPtr<tScript> target)
        : fSimulator(simulator),
          fTarget(std::move(target))
    {
    }
    void Run(const tSimEvent& event) override;
    ~tTransitionAction() override = default;

private:
    tSimulator& fSimulator;
    tRefPtr<tScript> fTarget;
};

// Calls a callback it does not own with the event.
class tCallbackAction : public tScriptAction {
public:
    explicit tCallbackAction(tCallback<const tSimEvent&>* callback) : fCallback(callback) {}
    void Run(const tSimEvent& event) override { fCallback->Call(event); }
    ~tCallbackAction() override = default;

private:
    tCallback<const tSimEvent&>* fCallback;
};

}  // namespace nTestSim

// Posts a front-end command: a game event on the game-state ring, or a stage event on the
// UI stage's ring (refused when 31 wait).
class tPostUIAction : public nTestSim::tScriptAction {
public:
    enum tKind : int32_t { kNone = 0, kGameEvent = 1, kStageEvent = 2 };

    tPostUIAction() = default;
    explicit tPostUIAction(const tGameEvent& event) : fKind(kGameEvent), fGameEvent(event) {}
    explicit tPostUIAction(const tUIEvent& event) : fKind(kStageEvent), fStageEvent(event) {}
    // A game event whose first word is the code.
    explicit tPostUIAction(uint32_t code);

    void Run(const nTestSim::tSimEvent& event) override;
    tKind Kind() const { return fKind; }
    const tGameEvent& GameEvent() const { return fGameEvent; }
    // Whether the last run queued its event.
    bool Posted() const { return fPosted; }

protected:
    // The next run posts this game event.
    void SetGameEvent(const tGameEvent& event)
    {
        fKind = kGameEvent;
        fGameEvent = event;
    }

private:
    tKind fKind = kNone;
    tGameEvent fGameEvent{};
    tUIEvent fStageEvent{};
    bool fPosted = false;
};
