#pragma once
// tUIStage: the game's stage. Names of scenes and controls resolve to the local race's
// variant first (its doubled prefix "LL_", then its mark prefix "L#", then the plain
// name; RaceNaming.h); the resolution's template scene is "r<width>x<height>", else
// "r800x600"; designs of a fixed size are centred on larger screens. Handled mouse-up events click (sound 370); an
// unhandled event of kind 14 with parameter 101 asks to quit with confirmation. The help manager (HelpMgr.h) opens and
// closes with the stage, ticks after the objects every frame and sees every event first. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Scene/MainStage.h"

#include <cstdint>
#include <string>

class tVisObject;

class tUIStage : public tMainStage {
public:
    static constexpr int32_t kClickSound = 370;
    static constexpr int32_t kClickEvent = 4;
    static constexpr int32_t kExitEvent = 14;
    static constexpr int32_t kExitParameter = 101;

    tUIStage() = default;
    ~tUIStage() override = default;

    bool mHandleEvent(tUIEvent& event) override;
    void mTick() override;
    // Starts the help manager (false when it cannot start), registers the game's widget
    // classes again (closing a stage forgets them) and loads the UI string table.
    bool mOpen() override;
    // Shuts the help manager down, empties the UI string table, then closes as the main
    // stage does.
    void mClose() override;
    // The main window's client size.
    virtual void mGetScreenSize(int32_t& width, int32_t& height) const;

    // The cast index (0: not found).
    int32_t mResolveSceneName(const tString& name) const;
    static tString BuildRaceName(const tString& name);
    static tString BuildRaceMarkName(const tString& name);
    // The resolution's template scene, found once; with none it traces and throws
    // tApplication_QuitException(-1).
    uint32_t mGetTemplateScene();

    tObjBase* mShowScene(const tString& name);
    bool mCloseScene(const tString& name);
    bool mDeactivateScene(const tString& name);
    bool mActivateScene(const tString& name);
    void mRaiseScene(const tString& name);
    // The scene's object; with a control name, its descendant of that name or of its
    // race variants.
    tObjBase* mFindControl(const tString& scene, const tString& control) const;
    bool mOffsetControl(const tString& scene, const tString& control, int32_t dx, int32_t dy);
    tObjBase* mLoadAndCenterScene(const tString& name, bool drawBackdrop, int32_t designWidth, int32_t designHeight);
    // Removes and deletes every object of the stage but its backdrop.
    void mClearStage();

    // Template placement (UIStageTemplate.cpp). A template scene argument of 0 means the
    // resolution's template. The placeholder is the template member named "t%" and the
    // placeholder name, or the scene name when none is given.
    tVisObject* mShowSceneInTemplate(const tString& name, const tString& placeholder, tObjBase* parent,
                                     uint32_t templateScene);
    // The same, shifted by half the difference of screen and design size.
    tVisObject* mShowSceneInTemplateCentered(const tString& name, const tString& placeholder, tObjBase* parent,
                                             uint32_t templateScene, int32_t designWidth, int32_t designHeight);
    // Moves the shown scene to the placeholder of the resolution's template.
    void mPlaceSceneAtTemplate(const tString& name, const tString& placeholder);
    // Moves the shown scene to its own placeholder of the given template scene; false (and
    // nothing moved) when the scene is not shown or the template has no such placeholder.
    bool mMoveSceneToTemplate(const tString& name, uint32_t templateScene);
    // The area of the template member named exactly the placeholder; false when the
    // template or the member is missing.
    bool mGetTemplateRect(const tString& placeholder, tRect16& rect, uint32_t templateScene);

private:
    tObjBase* mSceneObject(const tString& name) const;
    bool mPlaceScene(const tString& name, const tString& placeholder, uint32_t templateScene);
    tVisObject* mShowInTemplate(const tString& name, const tString& placeholder, tObjBase* parent,
                                uint32_t templateScene, const tPoint16& shift);

    uint32_t fTemplate = 0;
    // Where the last mouse event put the pointer; the hover label is shown there.
    int32_t fPointerX = 0;
    int32_t fPointerY = 0;
};

// The current stage as the game's stage, or null.
tUIStage* GetGameUIStage();
// Sets every flag of active on the object and its children.
void ActivateTree(tObjBase* object);
