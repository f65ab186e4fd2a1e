#pragma once
// The debug window as the layers below the window layer reach it: a view of text lines
// kept elsewhere, told when they change. The window layer's "Debug Window"
// (platform/DebugWindow.h) is the view a program with a window registers at start
// (platform/VideoHandlers.h); without it (a server, battlesim, a tool) no view is made
// and the lines go only where their writer sends them besides.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nPlatform {

class tDebugView {
public:
    // Fills lines with the text to show, oldest first; called on the main thread.
    using tSnapshot = std::function<void(std::vector<std::string>& lines)>;

    tDebugView() = default;
    tDebugView(const tDebugView&) = delete;
    tDebugView& operator=(const tDebugView&) = delete;
    virtual ~tDebugView() = default;

    // From any thread: the lines changed.
    virtual void mChanged() = 0;
};

using tDebugViewFactory = std::unique_ptr<tDebugView> (*)(tDebugView::tSnapshot snapshot);
// Replaces the factory of MakeDebugView (null: no view).
void SetDebugViewFactory(tDebugViewFactory factory);
// A view over the snapshot from the registered factory, or null when there is none.
std::unique_ptr<tDebugView> MakeDebugView(tDebugView::tSnapshot snapshot);

}  // namespace nPlatform
