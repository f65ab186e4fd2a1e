// Game commands of the widgets reach the game-state manager's event ring: a command
// is an event whose type is its code and whose data are the command's three words, all
// other fields at their initial values.
#include "app/GameEvent.h"
#include "app/GameStateMgr.h"
#include "ui/UICommands.h"

#include <cstddef>

namespace {

bool QueueCommand(uint32_t code, const tUICommandData& data)
{
    tGameEvent event;
    event.fType = code;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.fData[i] = data[i];
    return tGameStateMgr::QueueEvent(event);
}

[[maybe_unused]] const bool kInstalled = (SetUICommandSink(QueueCommand), true);

}  // namespace
