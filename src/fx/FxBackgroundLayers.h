#pragma once
// The space background's layers the effect system starts at start-up and stops at
// cleanup: the model layer (the background's model visual) and the dust layer (its
// textures): the dust textures are loaded at start and given back at stop; the model
// layer does nothing yet.

void StartSpaceModelLayer();
void StartSpaceDustLayer();
void StopSpaceModelLayer();
void StopSpaceDustLayer();
