/*
 * Copies, traces and looks up the queued commands of a sound channel. Copy construction goes
 * through assignment, so one function decides what a copy carries. The dump prints the common
 * fields, then picks the parameters to print by the command's kind, reading them through getters
 * that give zero or null when the variant holds another type. The list side turns handles into
 * records by asking the current sound part, so a lookup needs a part to exist.
 */
#include "engine/sound/SoundChannelCommand.h"

#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundSelection.h"
#include "engine/sound/SoundTrace.h"

namespace {

constexpr const char* kSoundChannelCommandSource = "tgSound";

}  // namespace

// The base is default-constructed rather than copied because the list links describe the source's
// place in its own list. Assignment then fills the rest.
tSoundChannelCommand::tSoundChannelCommand(const tSoundChannelCommand& other) : tListMemberWithHandle()
{
    *this = other;
}

tSoundChannelCommand& tSoundChannelCommand::operator=(const tSoundChannelCommand& other)
{
    if (this == &other)
        return *this;
    // The handle goes along, so source and copy carry the same one. The base's own assignment is
    // not called, which leaves the target's links alone.
    mSetHandle(other.mGetHandle());
    fExecuteAfterThisNumberAttaches = other.fExecuteAfterThisNumberAttaches;
    fSoundChannelCommand = other.fSoundChannelCommand;
    fAvailable.mCopyStateFrom(other.fAvailable);
    // The variant copies a vector by value, but a selection or callback only as a pointer, so both
    // commands then refer to the same selection.
    fCommandData = other.fCommandData;
    fCommandData2 = other.fCommandData2;
    return *this;
}

void tSoundChannelCommand::mDump()
{
    SoundTrace(kSoundChannelCommandSource, __LINE__,
               "command: soundChannelCommand=%ld, fAvailable=%ld, executeAfterThisNumberAttaches =%ld",
               static_cast<long>(fSoundChannelCommand), fAvailable.mIsHeld() ? 1L : 0L,
               static_cast<long>(fExecuteAfterThisNumberAttaches));
    // The vector getters give null when the command carries no vector; the line is then left out
    // instead of reading through null.
    const auto vector = [](const char* format, const tVector3* v) {
        if (v != nullptr)
            SoundTrace(kSoundChannelCommandSource, __LINE__, format, v->fX, v->fY, v->fZ);
    };
    switch (fSoundChannelCommand) {
    case kAttachSelection:
        if (tSoundSelection* selection = mGetSelection())
            selection->mDump();
        break;
    case kSetFrequency:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    frequency=%ld", static_cast<long>(mGetFrequency()));
        break;
    case kSetPan:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    pan=%ld", static_cast<long>(mGetPan()));
        break;
    case kSetVolume:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    volume=%ld", static_cast<long>(mGetVolume()));
        break;
    case kSet3DSoundProfile:
        if (const t3DSoundProfile* profile = mGet3DSoundProfile())
            profile->mDump();
        break;
    case kSetFinishCallback:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    FinishSoundCallBack=%ld, UserData = %ld",
                   static_cast<long>(reinterpret_cast<intptr_t>(mGetFinishCallback())),
                   static_cast<long>(fCommandData2));
        break;
    case kSet3DSoundPosition:
        vector("    3DSoundPosition=(%f,%f,%f)", mGet3DSoundPosition());
        break;
    case kSet3DSoundOrientation:
        vector("    3DSoundOrientation=(%f,%f,%f)", mGet3DSoundOrientation());
        break;
    case kSet3DSoundCone:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    coneAngleForNoAttentuation=%f, attenuationLevel=%ld",
                   mGet3DSoundConeAngleForNoAttenuation(), static_cast<long>(fCommandData2));
        break;
    case kSet3DSoundVelocity:
        vector("    3DSoundVelocity=(%f,%f,%f)", mGet3DSoundVelocity());
        break;
    case kSet3DSoundReferenceDistance:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    3DSoundReferenceDistance=%f",
                   mGet3DSoundReferenceDistance());
        break;
    case kSetSoundPriority:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    SoundPriority=%ld",
                   static_cast<long>(mGetSoundPriority()));
        break;
    case kSetUpdateSoundPositionFunction:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    UpdateSoundPositionFunction=%ld, UserData = %ld",
                   static_cast<long>(reinterpret_cast<intptr_t>(mGetUpdateSoundPositionFunction())),
                   static_cast<long>(fCommandData2));
        break;
    case kSetMillisecondsBetweenUpdates:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    millisecondsBetweenUpdates=%f",
                   mGetMillisecondsBetweenUpdates());
        break;
    case kDelayImmediateCommandsUntilThisTime:
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    DelayImmediateCommandsUntilThisTime=%f",
                   mGetDelayImmediateCommandsUntilThisTime());
        break;
    case kFadeVolume:
        // A fade keeps its target volume in the second parameter and its duration in the first.
        // mGetVolume() would give 0 here, since the variant holds a double and not an int32_t.
        SoundTrace(kSoundChannelCommandSource, __LINE__, "    volume=%ld, timeToTake = %f",
                   static_cast<long>(fCommandData2), mGetTimeToTake());
        break;
    default:
        break;
    }
    tListMemberWithHandle::mDump();
}

tSoundCommandList::tMember* tSoundCommandList::mGetMember(int32_t handle) const
{
    // The end-of-list handle is an ordinary miss, so it is answered before the part is looked up
    // and causes no trace about a missing one.
    if (handle == kNoHandle)
        return nullptr;
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return nullptr;
    return part->mGetSoundChannelCommand(handle);
}
