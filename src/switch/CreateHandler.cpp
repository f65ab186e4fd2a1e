/*
 * Builds a handler in a fixed order and returns null, with nothing registered, when MakeHandler
 * makes none.
 */
#include "switch/CreateHandler.h"

#include "switch/SwitchAccess.h"

namespace nSwitch {

tCreateHandler::tCreateHandler() = default;

tCreateHandler::tCreateHandler(const tUniqueName& name) : fName(name) {}

tCreateHandler::~tCreateHandler() = default;

tDataHandler* tCreateHandler::Create()
{
    tDataHandler* handler = MakeHandler();
    if (handler == nullptr)
        return nullptr;
    handler->SetUniqueName(fName);
    handler->RegisterCreators();
    // The name and creators are set before the switch learns of the handler; publishing comes
    // last.
    tSwitchAccess::Get().RegisterLocalObject(handler);
    if (handler->IsReady())
        handler->Register();
    return handler;
}

}  // namespace nSwitch
