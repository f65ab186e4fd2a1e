#pragma once
// The viewer's 3D application: it makes the view from "Hullforge.ini" ([3D] wireframe
// non-zero: the software view, else the GL view), draws one model in front of a camera
// turned by the trackball and placed by the zoom, writes the level-of-detail state and
// the frame rate over it, draws the menu bar and the file chooser there and keeps the
// window title in step. The chooser and an open menu take the mouse and the keys first. Model files are outside
// input: a file that does not load leaves no model. Main thread only.
#include "Hullforge/app/FileChooser.h"
#include "Hullforge/app/LargeCursorSet.h"
#include "Hullforge/app/MenuBar.h"
#include "Hullforge/app/ViewerCommands.h"
#include "Hullforge/app/ViewerTitle.h"
#include "app/App3dBase.h"
#include "app/INIMgr.h"

#include <cstdint>
#include <string>

class t3DVisual_Model;

namespace nHullscope {

class tTestApp3d : public tApp3dBase, public tViewerHost {
public:
    // The environment variable naming a model to open at start.
    static constexpr const char* kStartModelVariable = "QV_HULLSCOPE_MODEL";

    tTestApp3d();
    ~tTestApp3d() override;

    // false when the view cannot be made.
    bool mInit();
    void mShutdown() override;
    bool mFrame() override;
    void mPreRender(tView3D* view) override;
    // The surface of the frame: the cursors are made again for it after a resize.
    void mOverlayBegin(tGLSurface* surface) override;
    void mRender3D(tView3D* view) override;
    void mDraw2D(tGLSurface* surface) override;
    bool mKeyDown(int32_t key) override;
    // A key for the open file chooser or the open menu; true when one of them took it.
    bool mOverlayKeyDown(int32_t key);
    // A typed character: only the file chooser takes them.
    bool mChar(int32_t character) { return fChooser.mChar(character); }
    bool mMouseEvent(int32_t x, int32_t y, uint32_t buttons, int32_t kind);
    bool mOnCommand(int32_t id) { return fCommands.mOnCommand(id); }
    // The client size: the trackball's size, the view's frame (made again at it), its
    // viewport and projection, and the cursors (reloaded at the next frame).
    void mResize(int32_t width, int32_t height);

    // Reads the file again; false (and no model) when it does not load.
    bool mLoadModelFile(const std::string& path);
    float mGetDistance() const;
    void mUpdateTitle(double now);
    tViewerStatus mStatus() const;

    // tViewerHost
    int32_t mLODCount() const override;
    bool mHasModel() const override { return fVisual != nullptr; }
    int32_t mUseLOD(int32_t index) override;
    void mBrowseModel() override;
    void mRefreshModel() override;
    void mShowAbout() override;
    void mSetViewZBuffer(bool on) override;

    tViewerCommands& mCommands() { return fCommands; }
    tMenuBar& mMenuBar() { return fMenuBar; }
    tFileChooser& mChooser() { return fChooser; }
    tLargeCursorSet& mCursors() { return fCursors; }
    bool mCursorReloadPending() const { return fReloadCursors; }
    // The display position the GL view's choice gave (-1: none qualified or not chosen);
    // the window is moved there when it lies on another display.
    int32_t mDisplay() const { return fDisplay; }
    t3DVisual_Model* mVisual() const { return fVisual; }
    const std::string& mTitle() const { return fTitleText; }

private:
    void mReleaseVisual();

    tINIMgr fIni;
    tViewerCommands fCommands{*this};
    tMenuBar fMenuBar{fCommands.mMenu()};
    tFileChooser fChooser;
    tViewerTitle fTitle;
    tLargeCursorSet fCursors;
    bool fReloadCursors = true;
    int32_t fDisplay = -1;
    // Where the mouse was last seen, in client coordinates; the arrow is drawn only once
    // the pointer has come into the window (before, it lies somewhere else on the screen).
    int32_t fMouseX = 0;
    int32_t fMouseY = 0;
    bool fMouseSeen = false;
    std::string fTitleText = "Hullforge";
    t3DVisual_Model* fVisual = nullptr;
    std::string fModelPath;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    // The size of the view's frame (its surfaces' size).
    int32_t fFrameWidth = 0;
    int32_t fFrameHeight = 0;
};

}  // namespace nHullscope
