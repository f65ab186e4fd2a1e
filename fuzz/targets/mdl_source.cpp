// modc's .mdl parser and hull picture over any text: a refusal names the file and a
// line; a model it accepts compiles, and its picture has the asked size, only the
// background and its materials' indices, and the same pixels when drawn again. The
// parser's limits (levels, vertices, segments, rings) bound the memory; the picture is
// small so that large faces stay cheap.
#include "FuzzSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"
#include "tools/modc/Profile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    nModc::tModelSource model;
    try {
        model = nModc::ParseModel(text, "fuzz.mdl");
    } catch (const nTools::tToolError& refusal) {
        const std::string reason = refusal.what();
        if (reason.rfind("fuzz.mdl:", 0) != 0)
            std::abort();
        nFuzz::Observe(reason);
        return 0;
    }
    nFuzz::Observe(nModc::WriteModel(model).size());
    if (model.fMaterials.size() > 255)
        return 0;
    const nVqxImg::tImage picture = nModc::RenderProfile(model, 24, 16);
    if (picture.fWidth != 24 || picture.fHeight != 16 || picture.fPixels.size() != 24u * 16u)
        std::abort();
    for (uint32_t index : picture.fPixels)
        if (index > model.fMaterials.size())
            std::abort();
    if (nModc::RenderProfile(model, 24, 16).fPixels != picture.fPixels)
        std::abort();
    nFuzz::Observe(nModc::WriteProfileBitmap(picture).size());
    return 0;
}
