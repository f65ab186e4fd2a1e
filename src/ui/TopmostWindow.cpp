#include "ui/TopmostWindow.h"

#include <algorithm>

tTopmostWindowList& tTopmostWindowList::Instance()
{
    // Never destroyed: a window held by another static object leaves the list at exit,
    // whichever of the two static objects goes first.
    static auto* list = new tTopmostWindowList;
    return *list;
}

void tTopmostWindowList::Add(tTopmostWindow* window)
{
    if (window == nullptr)
        return;
    std::lock_guard lock(fLock);
    fWindows.push_back(window);
}

void tTopmostWindowList::Remove(tTopmostWindow* window)
{
    std::lock_guard lock(fLock);
    std::erase(fWindows, window);
}

bool tTopmostWindowList::Contains(const tTopmostWindow* window) const
{
    return Count(window) > 0;
}

size_t tTopmostWindowList::Count(const tTopmostWindow* window) const
{
    std::lock_guard lock(fLock);
    return static_cast<size_t>(std::count(fWindows.begin(), fWindows.end(), window));
}

void tTopmostWindowList::KeepAllOnTop()
{
    std::lock_guard lock(fLock);
    // A copy: KeepOnTop may change the list. A window taken out during the pass is skipped.
    const std::vector<tTopmostWindow*> windows = fWindows;
    for (tTopmostWindow* window : windows)
        if (std::find(fWindows.begin(), fWindows.end(), window) != fWindows.end())
            window->KeepOnTop();
}
