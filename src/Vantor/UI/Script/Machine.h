#pragma once
// tMachine: the script machine every group, control and sequence scene carries. It keeps
// the object's script and its running contexts (by id, in id order) and runs events:
// event n >= 0 from the code's entry table, -1 resumes the context whose id is the
// parameter, -2 runs from the code offset given as the parameter.
//
// Entry table: for casts of version 153 and later (and objects without a cast) word 0 of
// the code is the highest event E, word 1 the number of named entries, then E + 1
// offsets; for version 152 and earlier nine offsets at the start. Offset 0: no script.
// Words are big-endian 16-bit.
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Script/Interpreter.h"

#include <cstdint>
#include <map>
#include <memory>

class tObjBase;
class tMediaPlayer;

class tMachine {
public:
    static constexpr int32_t kResume = -1;
    static constexpr int32_t kRunAt = -2;
    static constexpr int32_t kMediaStarted = 8;

    tMachine() = default;
    virtual ~tMachine();

    // Replaces the script; running contexts keep the code they started with.
    void mLoadScript(const tScriptCode& script);
    void mRunScript(tObjBase* owner, int32_t event, int32_t parameter);
    // A script event (type 21) addressed to this owner or to nobody, run by its name.
    bool mHandleScriptEvent(tObjBase* owner, const tUIEvent& event);
    // Resumes every sleeping context whose wake time has come.
    void mResumeTimedScripts(tObjBase* owner);

    const tScriptCode* mGetScript() const { return fImage ? &fImage->fScript : nullptr; }
    size_t mGetContextCount() const { return fContexts.size(); }
    tInterpreter* mGetContext(uint32_t id) const;
    uint32_t mGetNextId() const { return fNextId; }
    tMediaPlayer* mGetPlayer() const { return fPlayer; }

    tMachine(const tMachine&) = delete;
    tMachine& operator=(const tMachine&) = delete;

private:
    // The entry of the event, 0 when it has none; false when the table cannot hold it.
    bool mEntryOf(int32_t event, int32_t version, bool consultHighest, int32_t& entry) const;

    std::shared_ptr<tScriptImage> fImage;
    std::map<uint32_t, std::unique_ptr<tInterpreter>> fContexts;
    uint32_t fNextId = 1;
    tMediaPlayer* fPlayer = nullptr;
};

// Resumes the waiting context of the object with the id on the stage (its
// mRunScriptEvent (-1, context id)); a missing object is reported.
void ScriptCallBack(uint32_t objectId, uint32_t contextId);
