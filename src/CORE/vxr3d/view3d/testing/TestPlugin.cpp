// Test support: a renderer plug-in. QV_PLUGIN_VERSION is what its version export says,
// QV_PLUGIN_INFO_SIZE the size its description export reports; its factory makes a
// recording view. Built by CMake into a shared object; the views' code it uses comes
// from the program that loads it.
#include "CORE/vxr3d/view3d/View3DInfo.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

#include <cstring>

namespace {

tView3DInfo gInfo = [] {
    tView3DInfo info{};
    std::strcpy(info.fDescription, "Recording View3D plug-in");
    return info;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t vxrGetView3DVersion()
{
    return QV_PLUGIN_VERSION;
}

extern "C" __attribute__((visibility("default"))) uint8_t vxr3DGetView3DInfo(tView3DInfo** info, int32_t* size)
{
    *info = &gInfo;
    *size = QV_PLUGIN_INFO_SIZE;
    return 1;
}

extern "C" __attribute__((visibility("default"))) tView3D* vxrCreateView3D()
{
    return new tRecordingView3D;
}
