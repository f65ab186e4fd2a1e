// The battle's bindings file: the input is the file. In each language the key map is
// loaded from it, saved to it and loaded again from what was saved: the second load gives
// the lists of the first, and a reload over the same map changes nothing either.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "battle/screen/BattleKeyBindings.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace {

using tRows = std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>>;

tRows Rows(const std::list<tKeyBindings::tBinding>& list)
{
    tRows rows;
    for (const tKeyBindings::tBinding& b : list)
        rows.emplace_back(b.fKey, b.fCommand, b.fControlMode, b.fShiftMode, b.fData);
    return rows;
}

std::vector<tRows> Lists()
{
    const tKeyBindings& map = *GetBattleKeyMap();
    return {Rows(map.mGetMain()), Rows(map.mGetAlternate()), Rows(map.mGetHeld())};
}

// Key states that hold nothing down and queue nothing.
tKeyState NoKeys()
{
    return {[](int32_t) { return false; }, [] { return false; }, [] { return false; },
            [](const tGameEvent&) { return false; }};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    std::error_code error;
    std::filesystem::create_directories(nFuzz::InFolder("assets/specs"), error);
    for (uint8_t german = 0; german < 2; ++german) {
        SetASCIICharacterSet(german);
        nFuzz::WriteFile(data, size, kBindingsFile);
        ResetBattleKeyMapForTesting(NoKeys());
        LoadKeyBindings();
        const std::vector<tRows> first = Lists();
        LoadKeyBindings();
        if (Lists() != first)
            nFuzz::Fail("a reload changed the key map");
        nFuzz::Observe(SaveKeyBindings());
        ResetBattleKeyMapForTesting(NoKeys());
        LoadKeyBindings();
        if (Lists() != first)
            nFuzz::Fail("the saved file loads to other bindings");
        for (const tRows& rows : first)
            nFuzz::Observe(static_cast<uint64_t>(rows.size()));
    }
    ResetBattleKeyMapForTesting();
    ResetASCIICharacterSet();
    return 0;
}
