#pragma once
// The space background's layers the effect system starts at start-up and stops at
// cleanup: the model layer (the background's model visual) and the dust layer (its
// textures). The background itself fills them; until then they do nothing.

void StartSpaceModelLayer();
void StartSpaceDustLayer();
void StopSpaceModelLayer();
void StopSpaceDustLayer();
