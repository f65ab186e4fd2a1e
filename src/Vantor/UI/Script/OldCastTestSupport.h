#pragma once
// An asset source whose every asset is of version 152 (nine-offset scripts, inline
// names), for the script tests and the script fuzz target; free of the test framework
// so that the fuzz target can use it.
#include "Vantor/UI/Core/AssetSource.h"

#include <cstdint>

namespace nScriptTest {

class tOldCast : public tUIAssetSource {
public:
    bool mAssetName(int32_t, tString&) override { return false; }
    bool mAssetVersion(int32_t, int32_t& version) override
    {
        version = 152;
        return true;
    }
    int32_t mAbsoluteAssetId(int32_t, int32_t relative) override { return relative; }
    void mReleaseSprite(void*) override {}
};

}  // namespace nScriptTest
