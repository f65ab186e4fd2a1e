#include "fx/FxBackgroundLayers.h"

#include "fx/SpaceBackground.h"

void StartSpaceModelLayer() {}

void StartSpaceDustLayer() { LoadDustTextures(); }

void StopSpaceModelLayer() {}

void StopSpaceDustLayer() { ReleaseDustTextures(); }
