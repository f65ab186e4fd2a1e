/*
 * Drives the process-wide list with stack windows that log their names, so the log shows who was
 * called and in which order. The list keeps raw pointers and outlives each test, so each test has
 * its windows taken out before they go out of scope.
 */
#include "ui/TopmostWindow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTopmostWindowTest {

struct tRecordingWindow : tTopmostWindow {
    explicit tRecordingWindow(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    void KeepOnTop() override
    {
        fLog.push_back(fName);
        // Runs inside KeepAllOnTop, on the thread that already holds the list's lock; the
        // recursive mutex lets it in again.
        if (fLeave)
            tTopmostWindowList::Instance().Remove(fLeave);
    }
    std::vector<std::string>& fLog;
    std::string fName;
    tTopmostWindow* fLeave = nullptr;
};

TEST(TopmostWindowList, RegisteredWindowsKeepOnTopEveryPassUntilRemoved)
{
    std::vector<std::string> log;
    tRecordingWindow a(log, "a");
    tRecordingWindow b(log, "b");
    tTopmostWindowList& list = tTopmostWindowList::Instance();
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    // Add does not look for duplicates: a, b, a makes three entries and so three calls a pass.
    EXPECT_EQ(list.Count(&a), 2u);
    list.KeepAllOnTop();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    list.Remove(&a);
    EXPECT_FALSE(list.Contains(&a));
    log.clear();
    list.KeepAllOnTop();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    list.Remove(&b);
    log.clear();
    list.KeepAllOnTop();
    EXPECT_TRUE(log.empty());
}

TEST(TopmostWindowList, AWindowRemovedDuringThePassIsSkipped)
{
    std::vector<std::string> log;
    tRecordingWindow a(log, "a");
    tRecordingWindow b(log, "b");
    a.fLeave = &b;
    tTopmostWindowList& list = tTopmostWindowList::Instance();
    list.Add(&a);
    list.Add(&b);
    list.KeepAllOnTop();
    // The pass walks a copy with both windows, but b has left the list before its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    list.Remove(&a);
    EXPECT_FALSE(list.Contains(&b));
}

}  // namespace nTopmostWindowTest
