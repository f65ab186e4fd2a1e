/*
 * Changes the count only while the Optex is held, so a thread still waiting in Enter is not
 * counted.
 */
#include "common/Thread/CountedOptex.h"

#include "common/Thread/ThreadState.h"

tCountedOptex::tCountedOptex() : fOptex(tThreadState::Instance()->GetValue()) {}

tCountedOptex::~tCountedOptex() = default;

void tCountedOptex::Enter()
{
    fOptex.Enter();
    fDepth.fetch_add(1, std::memory_order_relaxed);
}

void tCountedOptex::Leave()
{
    fDepth.fetch_sub(1, std::memory_order_relaxed);
    fOptex.Leave();
}

// Tells nothing about which thread is inside.
bool tCountedOptex::IsLocked() const
{
    return fDepth.load(std::memory_order_relaxed) > 0;
}
