#pragma once
// tVantorX5Glue: connects the framework to the program. mInit starts the file search
// paths, the UI strings, the stage and the blit part's frame buffer for the program's
// window; mPostMouse and mPostKey queue the program's input as UI events; mBlit runs one
// UI frame and copies the UI's pixels onto the program's target: in mode 1 every area
// covered by visible objects (the target is redrawn underneath each frame), in modes 2
// and 3 only the rectangles the frame redrew. mShutdown undoes mInit.
//
// The virtual operations keep this order: 0 destructor, 1 mBlit, 2 mRedraw. The glue
// records itself as the current glue while it lives. Main thread only.
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Glue/RectList.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Stage/StageBlitter.h"

#include <cstdint>
#include <vector>

class tApplication;
class tGLSurface;
class tStageBase;

namespace nPlatform {
class tWindow;
}

class tVantorX5Glue {
public:
    // What the glue reads as the Ctrl and Shift keys (the application's key state).
    struct tModifiers {
        bool fCtrl = false;
        bool fShift = false;
    };
    using tModifierQuery = tModifiers (*)();

    tVantorX5Glue();
    virtual ~tVantorX5Glue();
    tVantorX5Glue(const tVantorX5Glue&) = delete;
    tVantorX5Glue& operator=(const tVantorX5Glue&) = delete;

    virtual void mBlit(tGLSurface* target);
    virtual void mRedraw(tGLSurface* target);

    // Mode 1, 2 or 3. A framework error in a guarded step shows its message in a box
    // titled "Error"; every failure runs mShutdown and gives false.
    bool mInit(tApplication* application, nPlatform::tWindow* window, uintptr_t secondary, int32_t mode);
    void mShutdown();
    bool mPostMouse(int32_t x, int32_t y, uint32_t flags, int32_t button);
    bool mPostKey(int32_t engineKey);

    tStageBase* mGetStage() const { return fStage; }
    int32_t mGetMode() const { return fMode; }
    tQBoxRectListEx& mGetRectList() { return fRects; }
    const tUIStringTable& mGetStrings() const { return fStrings; }

    static tVantorX5Glue* Current();
    static void SetModifierQueryForTesting(tModifierQuery query);

private:
    // The stage's draw pass copies through the blit part.
    class tPartBlitter : public tStageBlitter {
    public:
        bool mBeginCopy() override;
        void mCopy(const tRect16& source, int32_t destX, int32_t destY) override;
        void mEndCopy() override;
        bool mIsBottomUp() const override;
    };

    bool mStart(tApplication* application, int32_t mode);
    void mCopyVisibleAreas(tGLSurface& target);

    tStageBase* fStage = nullptr;
    tApplication* fApplication = nullptr;
    nPlatform::tWindow* fWindow = nullptr;
    uintptr_t fSecondary = 0;
    int32_t fMode = 0;
    tQBoxRectListEx fRects;
    tPartBlitter fBlitter;
    tUIStringTable fStrings;
    bool fStringsInstalled = false;
    std::vector<tRect16> fAreas;
};
