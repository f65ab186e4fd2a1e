/*
 * Opens, pauses, continues and closes what scripts and buttons name. On opening, the extension
 * decides: a page goes to the browser object, a media file to a new player from the media part.
 * Closing, pausing and continuing act on the current player for a media extension, and on a
 * sequence on the stage for a name without a dot. The current player is kept together with the
 * part that made it, because it must be destroyed by that part.
 */
#include "Vantor/UI/Script/Media.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Script/ScriptText.h"

namespace {

tMediaPart* gGivenPart = nullptr;
tMediaPart* gFoundPart = nullptr;
tMediaPart* gPlayerPart = nullptr;
tMediaPlayer* gCurrentPlayer = nullptr;

// The first started engine part that is a media part. A lookup through the typed
// accessor would throw the binding exception, which must not reach a button press or a
// script, so the started parts are searched directly.
tMediaPart* FindMediaPart()
{
    if (gGivenPart != nullptr)
        return gGivenPart;
    // Only a hit is remembered; while no started part is a media part, each call searches again.
    if (gFoundPart == nullptr) {
        for (int32_t i = 0; i < tPart::mStartedCount() && gFoundPart == nullptr; ++i)
            gFoundPart = dynamic_cast<tMediaPart*>(tPart::mStartedPart(i));
    }
    return gFoundPart;
}

void DestroyCurrentPlayer()
{
    if (gCurrentPlayer != nullptr && gPlayerPart != nullptr)
        gPlayerPart->mDestroyPlayer(gCurrentPlayer);
    gCurrentPlayer = nullptr;
    gPlayerPart = nullptr;
}

bool IsMediaExtension(const tString& extension)
{
    return extension == "mpg" || extension == "mpeg" || extension == "mp2" || extension == "mpa";
}

// The text after the first '.', or false without one.
bool FirstExtension(const tString& name, tString& extension)
{
    const int32_t dot = name.mFind('.');
    if (dot < 0)
        return false;
    extension = name.mRight(dot + 1);
    return true;
}

tScriptSequence* NamedSequence(const tString& name)
{
    // Null both when nothing has the name and when the object found is no sequence, so callers
    // need only one test.
    return dynamic_cast<tScriptSequence*>(FindObjectOnStage(FindScriptObjectId(name)));
}

}  // namespace

void SetMediaPart(tMediaPart* part)
{
    // The old part may be gone already; its players were its own.
    gCurrentPlayer = nullptr;
    gPlayerPart = nullptr;
    gGivenPart = part;
    // Forgets the remembered hit too, so that a null part leads to a fresh search.
    gFoundPart = nullptr;
}

tMediaPlayer* GetCurrentMediaPlayer()
{
    return gCurrentPlayer;
}

tMediaPlayer* OpenFileByExtension(tObjBase*, const tString& name, tObjBase* object, const tMediaTriple& a,
                                  const tMediaTriple& b)
{
    const int32_t dot = name.mFindReverse(".");
    if (dot < 0)
        return nullptr;
    const tString extension = name.mRight(dot + 1);
    if (extension == "htm" || extension == "html") {
        if (auto* browser = dynamic_cast<tScriptBrowser*>(object))
            browser->mOpenPage(name);
        // A page has no player, so null here does not mean failure.
        return nullptr;
    }
    if (!IsMediaExtension(extension))
        return nullptr;
    // Looked up before the current player is destroyed: without a part, the current player stays
    // as it is.
    tMediaPart* part = FindMediaPart();
    if (part == nullptr) {
        UITrace().mPrintf("no media part to play '%s'\n", ScriptText(name).c_str());
        return nullptr;
    }
    DestroyCurrentPlayer();
    const tRect16 area = object != nullptr ? object->mGetBounds() : tRect16{112, 60, 432, 300};
    tMediaPlayer* player = part->mCreatePlayer(name, area);
    // The earlier player is already gone here, so a refusal leaves no current player.
    if (player == nullptr)
        return nullptr;
    // The player becomes current only after mStart returns; until then GetCurrentMediaPlayer
    // answers null.
    player->mStart(a, b);
    gCurrentPlayer = player;
    gPlayerPart = part;
    return player;
}

void CloseFileByName(tObjBase*, const tString& name)
{
    tString extension;
    if (FirstExtension(name, extension)) {
        if (IsMediaExtension(extension))
            DestroyCurrentPlayer();
        // A name with a dot is never looked up as a sequence, whatever its extension.
        return;
    }
    if (tScriptSequence* sequence = NamedSequence(name))
        sequence->mStopAtEnd();
}

void PauseByName(tObjBase*, const tString& name)
{
    tString extension;
    if (FirstExtension(name, extension)) {
        if (IsMediaExtension(extension) && gCurrentPlayer != nullptr)
            gCurrentPlayer->mPause();
        return;
    }
    if (tScriptSequence* sequence = NamedSequence(name))
        sequence->mPause();
}

void ContinueByName(tObjBase*, const tString& name)
{
    tString extension;
    if (FirstExtension(name, extension)) {
        if (IsMediaExtension(extension) && gCurrentPlayer != nullptr)
            gCurrentPlayer->mContinue();
        return;
    }
    if (tScriptSequence* sequence = NamedSequence(name))
        sequence->mContinue();
}
