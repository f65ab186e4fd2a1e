/*
 * Forwards what scripts ask of the scene to the main stage, turning signed ids into unsigned ones
 * and a null parent into the stage itself. It holds nothing but a reference to the stage, so it
 * must not be used after the stage is gone.
 */
#include "Vantor/UI/Script/SceneScripts.h"

#include "Vantor/UI/Scene/MainStage.h"

tObjBase* tSceneScripts::mParentOrStage(tObjBase* parent) const
{
    return parent != nullptr ? parent : &fStage;
}

tObjBase* tSceneScripts::mFindOrCreate(int32_t id, tObjBase* parent)
{
    return fStage.mFindOrCreate(static_cast<uint32_t>(id), mParentOrStage(parent));
}

tObjBase* tSceneScripts::mCreateObject(int32_t id, tObjBase* parent)
{
    return fStage.mCreateObject(static_cast<uint32_t>(id), mParentOrStage(parent), 0, 0, -1);
}

void tSceneScripts::mClose(tObjBase* object)
{
    fStage.mRemove(object);
}
void tSceneScripts::mClearExcept(tObjBase* object)
{
    fStage.mClearExcept(object);
}
void tSceneScripts::mClear(tObjBase* object)
{
    fStage.mClear(object);
}

int32_t tSceneScripts::mTransition(const std::vector<tObjBase*>& out, const std::vector<int32_t>& in, uint32_t mode,
                                   uint32_t bucketSize, uint32_t pixelsPerStep, uint32_t duration,
                                   tScriptCallBack callback, uint32_t a, uint32_t b)
{
    // The stage takes unsigned ids, so the list is copied with each element converted; an id of -1
    // would arrive as 0xFFFFFFFF.
    const std::vector<uint32_t> ids(in.begin(), in.end());
    return fStage.mTransition(out, ids, mode, bucketSize, pixelsPerStep, duration, callback, a, b);
}

void tSceneScripts::mRequestQuit()
{
    fStage.mRequestQuit();
}
bool tSceneScripts::mIsScene(const tObjBase* object) const
{
    return object == &fStage;
}
