#pragma once
// Windows the UI keeps above every other scene: each registered window's KeepOnTop runs
// once per frame, before the current game state's update. The list has its own lock, so
// a window may register or leave from any thread; KeepOnTop runs on the main thread.
#include <cstddef>
#include <mutex>
#include <vector>

class tTopmostWindow {
public:
    virtual ~tTopmostWindow() = default;
    virtual void KeepOnTop() = 0;
};

class tTopmostWindowList {
public:
    static tTopmostWindowList& Instance();

    void Add(tTopmostWindow* window);
    // Takes out every entry of the window.
    void Remove(tTopmostWindow* window);
    bool Contains(const tTopmostWindow* window) const;
    size_t Count(const tTopmostWindow* window) const;
    // Runs KeepOnTop of every registered window, in the order of registration; a window
    // may leave the list (or another join it) during the pass.
    void KeepAllOnTop();

private:
    mutable std::recursive_mutex fLock;
    std::vector<tTopmostWindow*> fWindows;
};
