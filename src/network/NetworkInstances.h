#pragma once
// The program's one network control and one game clock, made on first use over the
// program's application clock, and the one film recorder, over the program's player
// record, which the network control records and plays films with. Tests make their own,
// one per simulated machine.
class tFilmRecorder;
class tGameClock;
class tNetBase;
class tNetControl;

tNetControl& NetControl();
tGameClock& GameClock();
// The process's transport (direct_play::tDirectPlay::GetInstance): the null connection of
// a local game and the network connections, on the program's application clock.
tNetBase& ProcessTransport();
tFilmRecorder& FilmRecorder();
