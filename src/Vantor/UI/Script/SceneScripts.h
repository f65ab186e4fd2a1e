#pragma once
// tSceneScripts: what scripts ask of the scene, answered by the main stage. The main
// stage installs one for itself as the script scene while it lives.
#include "Vantor/UI/Script/ScriptHooks.h"

#include <cstdint>
#include <vector>

class tMainStage;

class tSceneScripts : public tScriptScene {
public:
    explicit tSceneScripts(tMainStage& stage) : fStage(stage) {}

    tObjBase* mFindOrCreate(int32_t id, tObjBase* parent) override;
    tObjBase* mCreateObject(int32_t id, tObjBase* parent) override;
    void mClose(tObjBase* object) override;
    void mClearExcept(tObjBase* object) override;
    void mClear(tObjBase* object) override;
    int32_t mTransition(const std::vector<tObjBase*>& out, const std::vector<int32_t>& in, uint32_t mode,
                        uint32_t bucketSize, uint32_t pixelsPerStep, uint32_t duration, tScriptCallBack callback,
                        uint32_t a, uint32_t b) override;
    void mRequestQuit() override;
    bool mIsScene(const tObjBase* object) const override;

private:
    tObjBase* mParentOrStage(tObjBase* parent) const;

    tMainStage& fStage;
};
