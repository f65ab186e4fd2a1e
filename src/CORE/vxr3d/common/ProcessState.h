#pragma once
// The 3D views' process-wide settings that tests change: the shade tables' pixel format and
// gamma. The reset puts them back as at start-up; tables that textures still hold are rebuilt,
// never freed.

namespace nVxr3d
{
void ResetProcessState();
}
