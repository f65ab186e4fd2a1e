#pragma once
// The space background's layers the effect system starts at start-up and stops at
// cleanup: the model layer (the background's model visual) and the dust layer (its
// textures), loaded at start and released at stop; at stop the star field forgets its
// stars.

void StartSpaceModelLayer();
void StartSpaceDustLayer();
void StopSpaceModelLayer();
void StopSpaceDustLayer();
void StopSpaceBackdropLayer();
