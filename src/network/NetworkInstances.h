#pragma once
// The program's one network control and one game clock, made on first use over the
// program's application clock. Tests make their own, one per simulated machine.
class tGameClock;
class tNetControl;

tNetControl& NetControl();
tGameClock& GameClock();
