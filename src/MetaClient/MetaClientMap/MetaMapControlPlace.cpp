// The map control's place: the widget class "MetaMapCntl", given to the UI's widget
// table late (the UI's library does not know the campaign client), and the arrow's
// clock.
#include "MetaClient/MetaClientMap/MetaMapControl.h"
#include "MetaClient/MetaClientMap/MovementArrowClock.h"
#include "common/Timer/Clock.h"
#include "ui/WidgetFactory.h"

namespace nMetaClient {

namespace {

tArrowClockMaker& ArrowClockMaker()
{
    static tArrowClockMaker maker;
    return maker;
}

tObjBase* MakeMapControl()
{
    return new tMetaMapControl;
}

const bool kMapControlRegistered = RegisterLateWidgetClass(tMetaMapControl::kWidgetClass, MakeMapControl);

}  // namespace

std::unique_ptr<tClock> MakeArrowClock()
{
    const tArrowClockMaker& maker = ArrowClockMaker();
    return maker ? maker() : nullptr;
}

void SetArrowClockMaker(tArrowClockMaker maker)
{
    ArrowClockMaker() = std::move(maker);
}

bool IsMapControlRegistered()
{
    return kMapControlRegistered;
}

}  // namespace nMetaClient
