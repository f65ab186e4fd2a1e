#pragma once
// Test support: the visuals' process-wide state put back to its start.
#include "fx/CurrentView3D.h"
#include "fx/DamageTextures.h"
#include "fx/ModelMgr.h"
#include "fx/TexMgrBmpTable.h"
#include "fx/VQXTexMgr.h"
#include "fx/VisualSun.h"

namespace nFxTest {

// Empties the process-wide texture table, texture manager, size table, damage textures
// and sun sphere, and clears the current view.
inline void ResetVisualState()
{
    GameTextureManager().mReleaseEverything();
    tTexMgrBmpTable::GameTable().mReleaseAll();
    gModelMgr.mReset();
    nDamageTextures::ResetForTesting();
    t3DVisual_Sun::ResetForTesting();
    SetCurrentView3D(nullptr);
}

}  // namespace nFxTest
