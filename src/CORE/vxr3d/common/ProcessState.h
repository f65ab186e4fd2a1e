#pragma once
// The 3D views' process-wide settings that tests change: the shade tables' pixel format and
// gamma. The reset puts them back as at start-up; tables that textures still hold are rebuilt,
// never freed.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nVxr3dMath::ResetProcessState.

namespace nVxr3d {
void ResetProcessState();
}
