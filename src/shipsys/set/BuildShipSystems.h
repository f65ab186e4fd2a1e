#pragma once
// Builds a ship's system set from its specification row, in a fixed order that every
// machine of the battle follows alike (the create-ship message runs everywhere), so that
// a ship's systems get the same unique ids on every machine. The set makes what it
// keeps of each step (a fighter set few of them). The caller sets the id counter first
// and hands the ship's own columns to the ship itself.
class tShipSpecs;
class tShipSystems;

void BuildShipSystems(tShipSystems& set, const tShipSpecs& spec);
