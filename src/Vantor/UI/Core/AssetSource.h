#pragma once
// What the object tree asks of the cast manager: asset names, versions, ids relative to
// a cast, and the return of sprites. The global cast manager (gCastMgr) installs itself
// when it is made; with no source nothing is found (names empty, version 153, relative
// ids unchanged), which is also what a manager without casts answers.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tUIAssetSource {
public:
    static constexpr int32_t kDefaultVersion = 153;

    virtual ~tUIAssetSource() = default;
    // The name of a global (1-based) asset id; false when there is none.
    virtual bool mAssetName(int32_t assetId, tString& name) = 0;
    // The version word of the asset; false when there is none.
    virtual bool mAssetVersion(int32_t assetId, int32_t& version) = 0;
    // The global id of member number `relative` of the cast that holds ownAssetId.
    virtual int32_t mAbsoluteAssetId(int32_t ownAssetId, int32_t relative) = 0;
    // Gives a held sprite back.
    virtual void mReleaseSprite(void* spriteHandle) = 0;
};

// The installed source (null: none). Main thread only.
void SetUIAssetSource(tUIAssetSource* source);
tUIAssetSource* GetUIAssetSource();
