/*
 * Looks up the cooperative-thread part and the clock part, turning a failed part binding into null
 * or time 0.0 so callers need not catch it.
 */
#include "ai/calc/CoopAccess.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Thread/CoopThreadPart.h"

namespace nAI {

tCoopThreadPart* FindCoopPart()
{
    try {
        return tCoopThreadPart::Find();
    } catch (const tPart::tPartBindingException&) {
        return nullptr;
    }
}

double EngineClockNow()
{
    try {
        return tClockPart::Instance()->mGetTime();
    } catch (const tPart::tPartBindingException&) {
        return 0.0;
    }
}

}  // namespace nAI
