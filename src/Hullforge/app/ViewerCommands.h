#pragma once
// The viewer's settings and its commands: menu ids and keys go through mOnCommand and
// mKeyDown, and the setters keep the settings and the menu's marks in step. What needs
// the model, the view or a dialog is asked of the host (the 3D application). Without a
// model the level commands change nothing. Main thread only.
#include "Hullforge/app/Camera.h"
#include "Hullforge/app/Trackball.h"
#include "Hullforge/app/ViewerMenu.h"

#include <cstdint>

class tViewerHost {
public:
    virtual ~tViewerHost() = default;
    // The loaded model's level count; 0 without a model.
    virtual int32_t mLODCount() const = 0;
    virtual bool mHasModel() const = 0;
    // Tells the model to use level index; answers the index it reports using.
    virtual int32_t mUseLOD(int32_t index) = 0;
    virtual void mBrowseModel() = 0;
    virtual void mRefreshModel() = 0;
    virtual void mShowAbout() = 0;
    // The view's depth-buffer switch (when a view exists).
    virtual void mSetViewZBuffer(bool on) = 0;
};

// Key codes as the key translation gives them: special keys from 256.
namespace nViewerKeys {
constexpr int32_t kEscape = 27;
constexpr int32_t kF5 = 256 + 14;
constexpr int32_t kKeypadPlus = 256 + 40;
constexpr int32_t kKeypadMinus = 256 + 41;
}  // namespace nViewerKeys

class tViewerCommands {
public:
    explicit tViewerCommands(tViewerHost& host);

    // true when the id is one of the viewer's commands (40001 is not: the shell quits).
    bool mOnCommand(int32_t id);
    bool mKeyDown(int32_t key);
    // The start of the view: the depth buffer as set, smooth shading, solid polygons.
    void mApplyStartSettings();

    void mSetZBuffer(bool on);
    void mSetDecals(bool on);
    void mSetSurfaceNormals(bool on);
    void mSetVertexNormals(bool on);
    void mSetShadeMode(int32_t mode);
    void mSetPolygonMode(int32_t mode);
    void mForceLOD(int32_t index);
    void mSetAutoLOD();
    void mUpdateLODMenu();
    void mResetCamera();

    tViewerMenu& mMenu() { return fMenu; }
    tTrackball& mTrackball() { return fTrackball; }
    tViewerZoom& mZoom() { return fZoom; }
    const tViewerZoom& mZoom() const { return fZoom; }

    bool fZBuffer = true;
    bool fAutoLOD = true;
    int32_t fForcedLOD = 0;
    bool fDecals = false;
    int32_t fShadeMode = 5;
    int32_t fPolygonMode = 10;
    bool fSurfaceNormals = false;
    bool fVertexNormals = false;

private:
    tViewerHost& fHost;
    tViewerMenu fMenu;
    tTrackball fTrackball;
    tViewerZoom fZoom;
};
