#pragma once
// The slide mover: slides one object of the current UI stage from where it is to a
// point some distance away over a given time, one step per frame. The owner starts a
// slide and steps it every frame until the step answers false. The position is the
// start plus the velocity times the real-time clock's time since the start, so the slide
// takes its duration whatever the frame rate; it snaps to the target when the deciding
// axis (y when both move) reaches or passes it. Each step fits the object's parent to its
// children again, so that the stage draws it where it lies. The mover does not own the
// object.
// Main thread only.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tObjBase;

class tSlideMover {
public:
    // Binds the named object and aims at its position plus (dx, dy); with a duration of 0
    // or less the first step puts it on the target. False, and nothing started, when the
    // stage has no such object.
    bool StartMoveBy(const tString& objectName, float duration, float dx, float dy);
    // Moves the object one step; false, moving nothing, when the slide is over or nothing
    // is bound.
    bool Step();
    // The stage object of the name, loaded onto the stage by its id when it is not there.
    bool BindObject(const tString& objectName);

    bool IsDone() const { return fDone; }
    tObjBase* Object() const { return fObject; }
    float X() const { return fX; }
    float Y() const { return fY; }

private:
    void Restart();
    void TestArrival();

    float fX = 0.0f;
    float fY = 0.0f;
    float fVelocityX = 0.0f;
    float fVelocityY = 0.0f;
    float fTargetX = 0.0f;
    float fTargetY = 0.0f;
    float fStartX = 0.0f;
    float fStartY = 0.0f;
    tObjBase* fObject = nullptr;
    bool fDone = false;
    double fStartTime = 0.0;
    bool fMovingX = false;
    bool fMovingY = false;
};

// Has the current UI stage load the object of the asset id; nothing without a stage.
void LoadStageObjectById(int32_t id);
// The object of the asset id on the current UI stage; null without a stage or object.
tObjBase* GetStageObjectById(int32_t id);
