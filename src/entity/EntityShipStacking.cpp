/*
 * The stacking step has an empty body, so calling it changes nothing.
 */
#include "entity/EntityShip.h"

void tEntityShip::StepStacking() {}
