#pragma once
// A captain's orders: the queue of orders waiting to be taken, the current command, the
// command an interruption saved and the current priority (0 while idle). The rules of
// taking them live here; what a command does is the captain's, behind tOrderHandler.
//
// Taking one queued order:
// - an action runs at once (RunAction) and is deleted; it never touches the command or
//   the priority;
// - a command that does not interrupt and is of lower priority than the current one is
//   deleted unread; equal priority is taken;
// - a command taken without interrupting sets the priority and deletes the saved one;
// - an interrupting command keeps the priority; the current command becomes the saved
//   one unless one is saved already;
// - a current command that was not saved is deleted, the new one becomes current, its
//   code the current code, and the captain starts it (StartCommand).
// Finish ends the current command; a saved one goes back to the end of the queue and
// so resumes through the same rules.
#include "ai/orders/ShipCommand.h"

#include <cstdint>
#include <deque>
#include <memory>

class tSequencePart;

namespace nAI {

class tShipAction;

// The captain's side of its orders.
class tOrderHandler {
public:
    virtual ~tOrderHandler() = default;

    // An action taken from the queue; it is deleted when this returns.
    virtual void RunAction(const tShipAction& action) = 0;
    // The command that just became current. The handler may Finish it (or Add orders)
    // from here; once finished the reference is gone.
    virtual void StartCommand(const tShipCommand& command) = 0;
    // The captain's aggression setting (-1, 0 or 1), for a defend order's ranges.
    virtual int32_t Aggression() const = 0;
    // The machine-local generator every draw of the orders comes from.
    virtual tSequencePart& Random() = 0;
    // A line for the trace (refused orders).
    virtual void Trace(const char* line) = 0;
};

class tShipOrders {
public:
    static constexpr int32_t kNoCommand = -1;

    explicit tShipOrders(tOrderHandler& handler) : fHandler(handler) {}
    ~tShipOrders();
    tShipOrders(const tShipOrders&) = delete;
    tShipOrders& operator=(const tShipOrders&) = delete;

    // Keeps a clone of the order at the back of the queue. An order that is not well
    // formed (OrderFault) is dropped with a trace line: false.
    bool Add(const tShipCommand& order);
    // Takes the queued orders front to back until the queue is empty (orders the
    // handler adds meanwhile included). A call from inside the handler returns at once;
    // the running call takes what it queued.
    void Process();
    // Deletes the current command; code -1 and priority 0. A saved command goes to the
    // back of the queue: true. Without one false (the captain asks its admiral for
    // orders).
    bool Finish();
    // Ends the command's effect without deleting it: code -1, priority 0.
    void Stop();
    // The captain's own code for what it does outside a command (a fleet group's
    // combat or defend order, its fleet target).
    void SetCurrentCode(int32_t code) { fCurrentCode = code; }

    int32_t CurrentCode() const { return fCurrentCode; }
    int32_t CurrentPriority() const { return fCurrentPriority; }
    const tShipCommand* Current() const { return fCurrent.get(); }
    const tShipCommand* Saved() const { return fSaved.get(); }
    std::size_t QueuedCount() const { return fQueue.size(); }
    const tShipCommand* Queued(std::size_t index) const
    {
        return index < fQueue.size() ? fQueue[index].get() : nullptr;
    }

private:
    void Take(std::unique_ptr<tShipCommand> order);

    tOrderHandler& fHandler;
    std::deque<std::unique_ptr<tShipCommand>> fQueue;
    std::unique_ptr<tShipCommand> fCurrent;
    std::unique_ptr<tShipCommand> fSaved;
    int32_t fCurrentCode = kNoCommand;
    int32_t fCurrentPriority = 0;
    bool fProcessing = false;
};

}  // namespace nAI
