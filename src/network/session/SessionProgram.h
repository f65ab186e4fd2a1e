#pragma once
// The program's one session controller, over the program's network control, game
// clock, entity manager and player record, made on first use. Linking the library
// installs the shell's session hook, which runs it: start-up, the frame, the pause and
// shutdown. Tests make their own sessions, one per simulated machine.
class tGameSession;
class tVQXPlayer;

tGameSession& GameSession();
// The program's player record (sPlayer): the network library's ProgramPlayer(), the one
// record the front end fills and the session plays.
tVQXPlayer& PlayerRecord();
