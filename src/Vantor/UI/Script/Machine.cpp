/*
 * Starts, resumes and disposes of script runs for one loaded image. An event is turned into a code
 * offset through the image's entry table, and a new interpreter context with its own id runs from
 * there. A finished context is erased, while a waiting one stays in fContexts until its wake time
 * passes or a media callback resumes it by object and context id. Running() is shared by all
 * machines and guards against deep nesting and against resuming a context from inside its own run.
 */
#include "Vantor/UI/Script/Machine.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Script/Media.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Script/ScriptText.h"
#include "Vantor/UI/Values/Action.h"

namespace {

// Without an owner the newest version applies; the version also selects the entry table layout in
// mEntryOf.
int16_t VersionOf(const tObjBase* owner)
{
    return static_cast<int16_t>(owner != nullptr ? owner->mGetAssetVersion() : tInterpreter::kNewestVersion);
}

void MediaCallBack(uint32_t, uint32_t objectId, uint32_t contextId)
{
    ScriptCallBack(objectId, contextId);
}

constexpr size_t kMaxNesting = 64;

// The contexts that are running now, across all machines: a resume of one of them from
// inside its own run would delete it under its feet, and runs that start each other
// (a script sending an event to itself) must not exhaust the thread's stack.
std::map<const tInterpreter*, int>& Running()
{
    static std::map<const tInterpreter*, int> running;
    return running;
}

}  // namespace

tMachine::~tMachine() = default;

void tMachine::mLoadScript(const tScriptCode& script)
{
    auto image = std::make_shared<tScriptImage>();
    // A fresh image replaces the old one instead of being changed in place, so whoever still
    // shares the old image keeps its bytes.
    image->fScript = script;
    image->fBytes = script.mCodeBytes();
    fImage = std::move(image);
}

tInterpreter* tMachine::mGetContext(uint32_t id) const
{
    auto found = fContexts.find(id);
    return found == fContexts.end() ? nullptr : found->second.get();
}

// Entries are big-endian 16-bit offsets. In the newest layout word 0 is the highest event and
// entries start at byte 4, so event 3 is at byte 10; older tables start at byte 0 and stop at
// event 8. With consultHighest false those limits are skipped and only the table's size counts.
bool tMachine::mEntryOf(int32_t event, int32_t version, bool consultHighest, int32_t& entry) const
{
    const std::vector<uint8_t>& code = fImage->fBytes;
    auto word = [&code](size_t at) { return static_cast<int32_t>(uint32_t{code[at]} << 8 | code[at + 1]); };
    size_t at = 0;
    if (version >= tInterpreter::kNewestVersion) {
        if (consultHighest && (code.size() < 2 || event > word(0)))
            return false;
        at = 4 + 2 * static_cast<size_t>(event);
    } else {
        if (consultHighest && event > 8)
            return false;
        at = 2 * static_cast<size_t>(event);
    }
    if (at + 2 > code.size()) {
        UITrace().mPrintf("script entry table ends before event %d\n", event);
        return false;
    }
    entry = word(at);
    return true;
}

void tMachine::mRunScript(tObjBase* owner, int32_t event, int32_t parameter)
{
    // The button's observer hears of the event first, even when no script is loaded.
    if (auto* button = dynamic_cast<tScriptActionOwner*>(owner)) {
        if (tActionUser* observer = button->mGetActionObserver()) {
            if (auto* action = dynamic_cast<tUIActionBase*>(observer->mGetNotifier()))
                action->mOnScriptEvent(observer, 1, event, tString());
        }
    }
    if (!fImage || fImage->fBytes.empty())
        return;
    if (Running().size() >= kMaxNesting) {
        UITrace().mPrintf("script runs nested too deeply (event %d)\n", event);
        return;
    }
    const int16_t version = VersionOf(owner);
    int32_t entry = 0;
    // For kRunAt the parameter carries the code offset itself, so it is cleared and the script
    // gets 0.
    if (event == kRunAt) {
        entry = parameter;
        parameter = 0;
    } else if (event >= 0) {
        // An entry of 0 means the script has no handler for this event.
        if (!mEntryOf(event, version, true, entry) || entry == 0)
            return;
    }
    uint32_t id = 0;
    tScriptResult result;
    if (event == kResume) {
        tInterpreter* context = mGetContext(static_cast<uint32_t>(parameter));
        if (context == nullptr)
            return;
        if (Running().count(context) != 0) {
            UITrace().mPrintf("BAD RESUME\n");
            return;
        }
        id = context->mGetId();
        ++Running()[context];
        result = context->mResume();
        Running().erase(context);
    } else {
        id = fNextId++;
        auto context = std::make_unique<tInterpreter>(owner, fImage, version);
        context->mSetId(id);
        tInterpreter* running = context.get();
        // The map owns the context before it runs, so it can be found by id meanwhile; the raw
        // pointer stays good when nested runs add others.
        fContexts[id] = std::move(context);
        ++Running()[running];
        result = running->mRun(entry, parameter);
        Running().erase(running);
    }
    switch (result.fKind) {
    case tScriptResult::kFinished:
        fContexts.erase(id);
        break;
    case tScriptResult::kStartedMedia: {
        int32_t mediaEntry = 0;
        if (result.fPlayer != nullptr) {
            // fPlayer is set before the nested run so that a media wait in the kMediaStarted
            // handler finds it; with no handler it is cleared at once.
            fPlayer = result.fPlayer;
            if (mEntryOf(kMediaStarted, version, false, mediaEntry) && mediaEntry != 0)
                mRunScript(owner, kMediaStarted, 0);
            else
                fPlayer = nullptr;
        }
        fContexts.erase(id);
        break;
    }
    case tScriptResult::kWaitMedia:
        if (fPlayer != nullptr) {
            if (tMediaPlayer* current = GetCurrentMediaPlayer()) {
                // The owner's asset id and this context's id come back through MediaCallBack,
                // which resumes the waiting context.
                current->mRegisterCompletion(result.fParameters[0], result.fParameters[1], result.fParameters[2],
                                             owner ? static_cast<uint32_t>(owner->mGetAssetId()) : 0, id,
                                             MediaCallBack);
            } else {
                fPlayer = nullptr;
            }
        }
        break;
    default:
        break;
    }
    if (event == kMediaStarted && fPlayer != nullptr)
        fPlayer = nullptr;
}

bool tMachine::mHandleScriptEvent(tObjBase* owner, const tUIEvent& event)
{
    auto* target = event.mObject<tObjBase>(4);
    // An event without a target is open to any owner; one aimed at another object is refused.
    if (target != nullptr && target != owner)
        return false;
    auto* name = event.mObject<tString>(1);
    if (name == nullptr || !fImage)
        return false;
    auto found = fImage->fScript.fEntryNames.find(*name);
    if (found == fImage->fScript.fEntryNames.end())
        return false;
    // Lives until the function returns, and so spans the whole run.
    const tInterpreter::tChain chain(static_cast<uint32_t>(event.mWord(6)));
    mRunScript(owner, kRunAt, found->second);
    return true;
}

void tMachine::mResumeTimedScripts(tObjBase* owner)
{
    const uint32_t now = GetUITime();
    for (auto at = fContexts.begin(); at != fContexts.end();) {
        const uint32_t id = at->first;
        const uint32_t wake = at->second->mGetWakeTime();
        // A wake time of 0 means the context is not waiting for the clock.
        if (wake != 0 && now >= wake)
            mRunScript(owner, kResume, static_cast<int32_t>(id));
        // The run may have erased this context or added others, so the iterator cannot be stepped;
        // the search goes on from the next higher id.
        at = fContexts.upper_bound(id);
    }
}

void ScriptCallBack(uint32_t objectId, uint32_t contextId)
{
    // Looked up by id because the object may have left the stage since the wait began; then the
    // callback is traced and dropped.
    auto* object = dynamic_cast<tVisObject*>(FindObjectOnStage(static_cast<int32_t>(objectId)));
    if (object == nullptr) {
        UITrace().mPrintf("CallBack: object %d not found\n", static_cast<int32_t>(objectId));
        return;
    }
    object->mRunScriptEvent(tMachine::kResume, static_cast<int32_t>(contextId));
}
