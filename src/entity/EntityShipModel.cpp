/*
 * Loading and placing do nothing here, and saving groups always reports false.
 */
#include "entity/EntityShip.h"

void tEntityShip::LoadModel(const char* fileName) { (void)fileName; }

void tEntityShip::PlaceHardpoints() {}

void tEntityShip::LoadWeaponGroups() {}

bool tEntityShip::SaveWeaponGroups() { return false; }
