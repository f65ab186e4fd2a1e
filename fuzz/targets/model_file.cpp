// The .mod model reader: reads the input as a model file, then draws every level with
// and without damage, tinted and part by part, and asks for its parts and points. A
// damaged input must fail with one of the reader's texts, never read past its chunks.
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "fx/ModelFormat.h"
#include "fx/Visual3DModel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool IsReaderText(const char* text)
{
    using namespace nModelFormat;
    for (const char* known : {kNoFileObject, kCannotOpen, kCorrupt, kBadLevelCount, kOldVersion})
        if (text != nullptr && std::strcmp(text, known) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "input.mod");
    t3DVisual_Model model;
    if (!model.mLoadFile("input.mod")) {
        if (!IsReaderText(model.mGetLoadError()))
            std::abort();
        return 0;
    }
    static tRecordingView3D* view = [] {
        auto* v = new tRecordingView3D;
        v->mOpen(64, 64);
        return v;
    }();
    for (int32_t level = 0; level < model.mGetLODCount(); ++level) {
        model.mForceLOD(level);
        model.mDraw(view, 0.0f, 0);
        model.mDraw(view, 1.0f, level % 3);
        model.mDrawTinted(view, 0.5f, 0.6f, 1);
        view->mForget();
    }
    const int32_t parts = model.mGetPartCount();
    for (int32_t part = 0; part < parts && part < 16; ++part) {
        tVector3 centre;
        nFuzz::Observe(model.mGetPartCentre(&centre, part));
        model.mDrawPart(view, part, 2);
        view->mForget();
    }
    for (size_t i = 0; i < model.mGetPoints().size() && i < 16; ++i) {
        tVector3 p;
        nFuzz::Observe(model.mGetPoint(&p, model.mGetPointName(i).c_str()));
    }
    for (const auto& group : model.mGetGroups())
        nFuzz::Observe(model.mGetGroupPointCount(group.fName.c_str()));
    model.mSetScale(2.0f);
    nFuzz::Observe(model.mGetRadius() > 0.0f);
    return 0;
}
