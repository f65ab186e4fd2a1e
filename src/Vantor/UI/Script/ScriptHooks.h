#pragma once
// What scripts reach of classes that are built on top of the machine: the current scene
// (the main stage's object creation, closing and transitions), scroll boxes, browsers,
// sequence scenes, state objects and push buttons. Those classes implement these
// interfaces; the interpreter finds them with dynamic_cast, so an object without one is
// simply not such a target.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <vector>

class tObjBase;
class tActionUser;

// The callback a transition calls when it is done: (object id, context id).
using tScriptCallBack = void (*)(uint32_t objectId, uint32_t contextId);

class tScriptScene {
public:
    virtual ~tScriptScene() = default;
    // The object with the id on the stage, else one created as a child of the parent (the
    // scene itself when null); null when none can be made.
    virtual tObjBase* mFindOrCreate(int32_t id, tObjBase* parent) = 0;
    // Creates the object as a child of the parent, not started.
    virtual tObjBase* mCreateObject(int32_t id, tObjBase* parent) = 0;
    virtual void mClose(tObjBase* object) = 0;
    // Closes every top-level object except the one that contains the object.
    virtual void mClearExcept(tObjBase* object) = 0;
    // Closes the object's children (the top-level objects for the scene itself).
    virtual void mClear(tObjBase* object) = 0;
    // 0 started (the callback follows), 1 nothing to do, 2 refused.
    virtual int32_t mTransition(const std::vector<tObjBase*>& out, const std::vector<int32_t>& in, uint32_t mode,
                                uint32_t bucketSize, uint32_t pixelsPerStep, uint32_t duration,
                                tScriptCallBack callback, uint32_t a, uint32_t b) = 0;
    virtual void mRequestQuit() = 0;
    // Whether the object is the scene (its top-level objects are its children).
    virtual bool mIsScene(const tObjBase* object) const = 0;
};

// The scene scripts act on (null: none; transitions then answer 3 and the rest does
// nothing). Main thread only.
void SetScriptScene(tScriptScene* scene);
tScriptScene* GetScriptScene();

class tScriptScrollBox {
public:
    virtual ~tScriptScrollBox() = default;
    // Content position (x, y) comes to the box's top-left corner.
    virtual void mScrollTo(int16_t x, int16_t y) = 0;
    // The new offset is the current one minus (x, y).
    virtual void mScrollBy(int16_t x, int16_t y) = 0;
    // Appends the object with the asset id to the content.
    virtual void mAppendContent(int32_t id) = 0;
};

class tScriptBrowser {
public:
    virtual ~tScriptBrowser() = default;
    virtual void mOpenPage(const tString& name) = 0;
};

class tScriptSequence {
public:
    virtual ~tScriptSequence() = default;
    virtual void mStopAtEnd() = 0;
    virtual void mPause() = 0;
    virtual void mContinue() = 0;
};

// Objects that scripts may enable and disable (the state objects).
class tScriptStateObject {
public:
    virtual ~tScriptStateObject() = default;
};

// A push button: the machine tells a tUIActionBase bound to its observer of every run.
class tScriptActionOwner {
public:
    virtual ~tScriptActionOwner() = default;
    virtual tActionUser* mGetActionObserver() = 0;
};
