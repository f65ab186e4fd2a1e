#pragma once
// The interface of renderer plug-ins: shared objects "vxr3d_*.so" of this project that
// export three extern "C" functions,
//   int32_t vxrGetView3DVersion()                       interface version, at least 3;
//   uint8_t vxr3DGetView3DInfo(tView3DInfo**, int32_t*) the description and its size in
//                                                       bytes, 0 to refuse;
//   tView3D* vxrCreateView3D()                          a new view, null to refuse,
// and the description record they hand over. Bytes 0 to 259 belong to the plug-in; the
// loader keeps a copy and writes the tail into it: the record index, the view created
// from it and the loader's record. A description shorter than the tail is refused.
#include <cstddef>
#include <cstdint>

class tView3D;
struct tDLLRecord;

struct tView3DInfo {
    char fDescription[260];
    int32_t fIndex;
    tView3D* fView;
    tDLLRecord* fRecord;
};

static_assert(offsetof(tView3DInfo, fIndex) == 260);
static_assert(offsetof(tView3DInfo, fView) == 264);
static_assert(offsetof(tView3DInfo, fRecord) == 272);
static_assert(sizeof(tView3DInfo) == 280);

inline constexpr int32_t kView3DInfoMinSize = static_cast<int32_t>(sizeof(tView3DInfo));
// Descriptions larger than this are refused: the copy must stay small and bounded.
inline constexpr int32_t kView3DInfoMaxSize = 65536;
inline constexpr int32_t kView3DMinVersion = 3;

inline constexpr const char* kView3DVersionExport = "vxrGetView3DVersion";
inline constexpr const char* kView3DInfoExport = "vxr3DGetView3DInfo";
inline constexpr const char* kView3DCreateExport = "vxrCreateView3D";

using tView3DVersionFunc = int32_t (*)();
using tView3DInfoFunc = uint8_t (*)(tView3DInfo** info, int32_t* size);
using tView3DCreateFunc = tView3D* (*)();
