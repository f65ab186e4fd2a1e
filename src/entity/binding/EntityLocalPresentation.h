#pragma once
// What the entity core shows and plays on this machine: sound, the battle screen's
// controls, scroll texts and game events, voice, model loading and trace lines (the
// head-up texts are tEntityHudText, EntityServices.h; drawing is tEntityPresentation,
// EntityPresentation.h). Every operation is machine-local presentation: no decision
// reads its answer, except a loaded model's shape, which is the same on every machine
// that reads the same files. So each keeps a default: the process's sound manager and
// drawing side's loader, the global trace channel, and nothing shown elsewhere.
#include <cstdint>

class t3DVisual;
class tControlPresentation;
class tSndMgr_Base;

class tEntityLocalPresentation {
public:
    virtual ~tEntityLocalPresentation() = default;

    // local: the sound manager (the process's).
    virtual tSndMgr_Base& Sound();
    // local: the screen's controls; null: nothing is shown.
    virtual tControlPresentation* Controls() { return nullptr; }
    // local (the shape alike): a visual of a model file (with one reference), or null
    // when it does not load; the drawing side's loader.
    virtual t3DVisual* LoadModel(const char* name);
    // local: a voice cue of the voice-over manager for the local player's ship, and the
    // voice manager's ready-check post.
    virtual void VoiceCue(int32_t /*cue*/) {}
    virtual void ReadyCheckPost(int32_t /*cue*/) {}
    // local: a plain text line in the battle screen's scrolling message text.
    virtual void ScrollText(const char* /*text*/) {}
    // local: queues a game event of that code for the battle screen; false: refused.
    virtual bool QueueGameEvent(uint32_t /*code*/) { return false; }
    // local: the trace line of a refused registration (the global trace channel).
    virtual void Trace(const char* line);
};
