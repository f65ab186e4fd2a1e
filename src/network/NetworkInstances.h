#pragma once
// The program's one network control and one game clock, made on first use over the
// program's application clock. Tests make their own, one per simulated machine.
class tGameClock;
class tNetBase;
class tNetControl;

tNetControl& NetControl();
tGameClock& GameClock();
// The process's transport: the null connection of a local game, on the program's
// application clock.
tNetBase& ProcessTransport();
