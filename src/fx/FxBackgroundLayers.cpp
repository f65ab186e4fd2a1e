/*
 * Passes each layer's start and stop straight to the space background's functions and keeps no
 * state.
 */
#include "fx/FxBackgroundLayers.h"

#include "fx/SpaceBackground.h"

void StartSpaceModelLayer()
{
    LoadSpaceModel();
}

void StartSpaceDustLayer()
{
    LoadDustTextures();
}

void StopSpaceModelLayer()
{
    ReleaseSpaceModel();
}

void StopSpaceDustLayer()
{
    ReleaseDustTextures();
}

void StopSpaceBackdropLayer()
{
    ForgetSpaceStars();
}
