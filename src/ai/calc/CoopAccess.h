#pragma once
// The cooperative-thread part and the engine clock as the calculations reach them:
// found afresh at each use, null when the program has not started one.
class tCoopThreadPart;

namespace nAI {

tCoopThreadPart* FindCoopPart();
// The engine clock's time (microseconds); 0.0 without a clock part.
double EngineClockNow();

}  // namespace nAI
