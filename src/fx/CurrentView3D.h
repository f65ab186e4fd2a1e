#pragma once
// The 3D view of the current 3D application, as the visuals reach it: set by the
// application when its view opens, cleared when it closes; null while there is none.
// Not owned here.
class tView3D;

tView3D* GetCurrentView3D();
void SetCurrentView3D(tView3D* view);
