#include "fx/FxBackgroundLayers.h"

void StartSpaceModelLayer() {}

void StartSpaceDustLayer() {}

void StopSpaceModelLayer() {}

void StopSpaceDustLayer() {}
