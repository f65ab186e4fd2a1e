#pragma once
// Media files opened by scripts and buttons. A media part (an engine part implementing
// tMediaPart) makes the players; the system registers none, so every media operation
// finds no part: no player, one trace line, and the script goes on (the part lookup's
// binding exception never leaves here). One player is current at a time.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

class tObjBase;

struct tMediaTriple {
    int32_t fWords[3] = {};
};

// Called when an awaited media event happens: the three wait parameters' owner passes
// the object id and the context id on (ScriptCallBack).
using tMediaCallBack = void (*)(uint32_t a, uint32_t objectId, uint32_t contextId);

class tMediaPlayer {
public:
    virtual ~tMediaPlayer() = default;
    virtual void mStart(const tMediaTriple& a, const tMediaTriple& b) = 0;
    virtual void mPause() = 0;
    virtual void mContinue() = 0;
    virtual void mRegisterCompletion(int32_t p1, int32_t p2, int32_t p3, uint32_t objectId, uint32_t contextId,
                                     tMediaCallBack callback) = 0;
};

class tMediaPart {
public:
    virtual ~tMediaPart() = default;
    virtual tMediaPlayer* mCreatePlayer(const tString& file, const tRect16& area) = 0;
    virtual void mDestroyPlayer(tMediaPlayer* player) = 0;
};

// Test support and providers: the media part to use instead of a lookup among the
// engine parts (null: look it up). The current player is forgotten, not destroyed.
void SetMediaPart(tMediaPart* part);
tMediaPlayer* GetCurrentMediaPlayer();

tMediaPlayer* OpenFileByExtension(tObjBase* owner, const tString& name, tObjBase* object, const tMediaTriple& a,
                                  const tMediaTriple& b);
void CloseFileByName(tObjBase* owner, const tString& name);
void PauseByName(tObjBase* owner, const tString& name);
void ContinueByName(tObjBase* owner, const tString& name);
