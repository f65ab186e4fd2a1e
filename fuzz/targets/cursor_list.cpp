// The cursor list "assets/mouse/cursors.txt": the input is the list, beside one good
// cursor file "a.cur"; the sets it makes are read back. A listed file that does not load
// ends in a located error.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "app/VqxMouseMgrEx.h"
#include "app/testing/CursorTestSupport.h"

#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    static const bool written = [] {
        const std::vector<uint8_t> cursor = nCursorTest::BuildCursor(nCursorTest::tCurSpec{});
        nFuzz::WriteFile(cursor.data(), cursor.size(), "a.cur");
        std::filesystem::create_directories(nFuzz::InFolder("assets/mouse"));
        return true;
    }();
    nFuzz::Observe(written);
    nFuzz::WriteFile(data, size, "assets/mouse/cursors.txt");
    tVqxMouseMgr_Ex manager;
    try {
        manager.mLoadCursorSets();
    } catch (const tErrInfo& info) {
        nFuzz::Observe(info.fMessage);
    }
    for (const auto& set : manager.mGetSets()) {
        nFuzz::Observe(set->fName.size() <= tVqxMouseMgr_Ex::kMaxName);
        nFuzz::Observe(static_cast<uint64_t>(set->fCursors.size()));
    }
    manager.mSelectRaceCursorSet(0);
    return 0;
}
