#pragma once
// Which surface manager the software view opens on. The engine debug file "ZPDEBUG.INI"
// (read as a plain C runtime file, rooted at the program folder) turns debug mode on when
// section "Software3D" has an unsigned "debug" other than 0 and 0xFFFFFFFF; a value that
// does not read as unsigned (a negative one, text) counts as the default, so off. Debug
// mode takes the section-backed manager; otherwise the window manager, or the
// section-backed one when the window manager cannot be had. Each comes with one more
// reference for the caller.
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"

tGLSurfMgr* ChooseSurfaceManager();
// True when the debug file asks for the section-backed manager.
bool SoftwareViewDebugMode();

using tSurfMgrMaker = tGLSurfMgr* (*)();
// Test support: makes the window manager with maker (null: the real one).
void SetWindowSurfMgrMakerForTesting(tSurfMgrMaker maker);
// Test support: every choice gives this manager (with a reference) instead; null ends it.
void SetSurfaceManagerOverrideForTesting(tGLSurfMgr* manager);
