// Game commands of the widgets reach the game-state manager's event ring: a command
// is an event whose type is its code, all other fields at their initial values.
#include "app/GameEvent.h"
#include "app/GameStateMgr.h"
#include "ui/UICommands.h"

namespace {

bool QueueCommand(uint32_t code)
{
    tGameEvent event;
    event.fType = code;
    return tGameStateMgr::QueueEvent(event);
}

[[maybe_unused]] const bool kInstalled = (SetUICommandSink(QueueCommand), true);

}  // namespace
