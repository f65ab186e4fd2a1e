// The script interpreter over byte code from a cast. The input: a flags byte (bit 0: the
// owner's cast is of version 152), the event to run, the offset of the named entry "A",
// then the code. The script has variables i (int), t (string) and j (int). Events 0 to
// 15 run, sleeping contexts are resumed as the clock moves, the named entry runs, and
// contexts waiting for a transition are called back. Nothing may be read outside the
// code, whatever it holds.
#include "FuzzSupport.h"
#include "Vantor/UI/Core/AssetSource.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Script/Machine.h"
#include "Vantor/UI/Script/OldCastTestSupport.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Script/ScriptVariable.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/Stage.h"

#include <cstdint>
#include <vector>

namespace {

uint32_t gNow = 0;
uint32_t Now()
{
    return gNow;
}

using nScriptTest::tOldCast;

class tOwner : public tVisObject {
public:
    explicit tOwner(int32_t id) { mSetAssetId(id); }
    void mRunScriptEvent(int32_t event, int32_t parameter) override { fMachine.mRunScript(this, event, parameter); }
    bool mHandleEvent(tUIEvent& event) override
    {
        if (event.mType() == nUIEvent::kScriptEvent && fMachine.mHandleScriptEvent(this, event))
            return true;
        return tVisObject::mHandleEvent(event);
    }
    tMachine fMachine;
};

// Transitions wait for their callback; nothing is created.
class tScene : public tScriptScene {
public:
    tObjBase* mFindOrCreate(int32_t, tObjBase*) override { return nullptr; }
    tObjBase* mCreateObject(int32_t, tObjBase*) override { return nullptr; }
    void mClose(tObjBase* object) override { nFuzz::Observe(static_cast<uint32_t>(object->mGetAssetId())); }
    void mClearExcept(tObjBase*) override {}
    void mClear(tObjBase*) override {}
    int32_t mTransition(const std::vector<tObjBase*>& out, const std::vector<int32_t>& in, uint32_t mode, uint32_t,
                        uint32_t, uint32_t, tScriptCallBack callback, uint32_t a, uint32_t b) override
    {
        nFuzz::Observe(out.size() + in.size() + mode);
        fCallBack = callback;
        fA = a;
        fB = b;
        return 0;
    }
    void mRequestQuit() override {}
    bool mIsScene(const tObjBase*) const override { return false; }

    tScriptCallBack fCallBack = nullptr;
    uint32_t fA = 0;
    uint32_t fB = 0;
};

void StartOnce()
{
    static const bool kStarted = [] {
        nFuzz::StartDebugPart();
        SetUITickSource(Now);
        tInterpreter::SetStepLimit(20000);
        return true;
    }();
    nFuzz::Observe(kStarted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    nFuzz::tReader reader(data, size);
    const uint8_t flags = reader.U8();
    const uint8_t event = reader.U8();
    const uint8_t named = reader.U8();
    const std::string body = reader.Rest();

    tOldCast oldCast;
    tUIAssetSource* const previousAssets = GetUIAssetSource();
    SetUIAssetSource((flags & 1) != 0 ? &oldCast : nullptr);
    tScene scene;
    SetScriptScene(&scene);
    gNow = 0;
    SetUITime(0);
    GetEvtMgr().mReset();
    {
        tStageBase stage;
        SetCurrentUIStage(&stage);
        tOwner owner(5);
        tOwner other(6);
        stage.mAddChild(&owner);
        stage.mAddChild(&other);

        tScriptCode code;
        code.mSetCode(std::vector<uint8_t>(body.begin(), body.end()));
        code.fVariables.resize(3);
        code.fVariables[0].fName = "i";
        code.fVariables[1].fName = "t";
        code.fVariables[1].fType = 7;
        code.fVariables[2].fName = "j";
        code.fEntryNames[tString("A")] = named;
        owner.fMachine.mLoadScript(code);
        other.fMachine.mLoadScript(code);

        owner.mRunScriptEvent(event % 16, 0);
        for (int32_t e = 0; e < 16; ++e)
            owner.mRunScriptEvent(e, 0);
        for (int step = 0; step < 3; ++step) {
            gNow += 5000;
            owner.fMachine.mResumeTimedScripts(&owner);
        }
        tUIEvent named_event;
        while (GetEvtMgr().mGetEvent(named_event)) {
            stage.mHandleEvent(named_event);
            GetEvtMgr().mReleaseEvent(named_event);
        }
        for (int round = 0; round < 3 && scene.fCallBack != nullptr; ++round) {
            tScriptCallBack callback = scene.fCallBack;
            scene.fCallBack = nullptr;
            callback(scene.fA, scene.fB);
        }
        nFuzz::Observe(owner.fMachine.mGetContextCount());
        GetEvtMgr().mReset();
        SetCurrentUIStage(nullptr);
    }
    SetScriptScene(nullptr);
    SetUIAssetSource(previousAssets);
    ClearGlobalObjectMap();
    return 0;
}
