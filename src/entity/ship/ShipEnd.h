#pragma once
// A ship's end where its kill message runs. The machine that drives the ship decides the
// end and sends the message; every machine, that one too, ends the ship when the message
// runs, so that every machine sees the ship end, and takes it out of its world, in the
// same step.
class tEntityMgr;
class tEntityShip;

// Ends the ship as its kill message says (a wreck when explodes and the ship is no
// fighter or shuttle): it is no longer alive, its script hears of it, its bay lets its
// craft go, the wreck stays behind and its team's tally grows. Nothing once it has ended.
void EndShip(tEntityShip& ship, bool explodes);
// Every living ship driven on this machine broadcasts its health and damage totals at
// once: called when the battle's end is announced, so that the other machines' tallies
// close on the drivers' totals before the debriefing.
void SendDrivenShipsLastHealth(tEntityMgr& manager);
