#pragma once
// The clock the map control gives each new movement arrow: the platform's millisecond
// clock (null: the arrow makes it) unless a test installs a maker of its own.
#include <functional>
#include <memory>

class tClock;

namespace nMetaClient {

using tArrowClockMaker = std::function<std::unique_ptr<tClock>()>;

std::unique_ptr<tClock> MakeArrowClock();
// Test support: null puts the platform's clock back.
void SetArrowClockMaker(tArrowClockMaker maker);
// Whether the widget class "MetaMapCntl" took the map control's creator.
bool IsMapControlRegistered();

}  // namespace nMetaClient
