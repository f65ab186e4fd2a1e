// sndgen's id list over any text: a list it refuses names the file and a line; a list it
// takes is checked against a fixed manifest (sounds 0 to 63, the odd ones voice lines,
// music categories 0 to 63), which refuses it exactly when some listed id is not made,
// naming the list's file.
#include "FuzzSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/sndgen/ManifestIds.h"
#include "tools/sndgen/SoundManifest.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kMade = 64;

const nSndGen::tManifest& FixedManifest()
{
    static const nSndGen::tManifest manifest = [] {
        nSndGen::tManifest made;
        for (int32_t id = 0; id < kMade; ++id) {
            nSndGen::tSound sound;
            sound.fId = id;
            sound.fVoice = id % 2 == 1;
            made.fSounds.push_back(sound);
            nSndGen::tCategory category;
            category.fNumber = id;
            category.fTracks.emplace_back();
            made.fCategories.push_back(category);
        }
        return made;
    }();
    return manifest;
}

bool IsMade(const nSndGen::tRequiredId& id)
{
    if (id.fId < 0 || id.fId >= kMade)
        return false;
    return id.fKind != nSndGen::tRequiredId::tKind::kVoice || id.fId % 2 == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    nSndGen::tIdList list;
    try {
        list = nSndGen::ParseIdList(text, "fuzz.ids");
    } catch (const nTools::tToolError& refusal) {
        if (std::string(refusal.what()).rfind("fuzz.ids:", 0) != 0)
            std::abort();
        nFuzz::Observe(std::string(refusal.what()));
        return 0;
    }
    bool allMade = true;
    for (const nSndGen::tRequiredId& id : list.fIds) {
        if (id.fLine < 1)
            std::abort();
        allMade = allMade && IsMade(id);
    }
    try {
        nSndGen::CheckManifestIds(FixedManifest(), list);
        if (!allMade)
            std::abort();
    } catch (const nTools::tToolError& refusal) {
        if (allMade || std::string(refusal.what()).rfind("fuzz.ids:", 0) != 0)
            std::abort();
        nFuzz::Observe(std::string(refusal.what()).size());
    }
    return 0;
}
