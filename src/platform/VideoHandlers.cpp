/*
 * Installs ShowMessageBox as the message box handler and a factory that moves the snapshot into a
 * new tDebugWindow, handed back as a tDebugView.
 */
#include "platform/VideoHandlers.h"

#include "platform/DebugView.h"
#include "platform/DebugWindow.h"
#include "platform/MessageBox.h"

#include <memory>
#include <utility>

namespace nPlatform {

namespace {

std::unique_ptr<tDebugView> MakeDebugWindow(tDebugView::tSnapshot snapshot)
{
    return std::make_unique<tDebugWindow>(std::move(snapshot));
}

}  // namespace

void RegisterVideoHandlers()
{
    SetMessageBoxHandler(ShowMessageBox);
    SetDebugViewFactory(MakeDebugWindow);
}

}  // namespace nPlatform
