/*
 * Keeps the registered view factory in an atomic and makes views through it.
 */
#include "platform/DebugView.h"

#include <atomic>
#include <utility>

namespace nPlatform {

namespace {

std::atomic<tDebugViewFactory> gFactory{nullptr};

}  // namespace

void SetDebugViewFactory(tDebugViewFactory factory)
{
    gFactory = factory;
}

std::unique_ptr<tDebugView> MakeDebugView(tDebugView::tSnapshot snapshot)
{
    // Loaded once, so the null test and the call see the same factory.
    const tDebugViewFactory factory = gFactory.load();
    return factory ? factory(std::move(snapshot)) : nullptr;
}

}  // namespace nPlatform
