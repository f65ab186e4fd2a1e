#pragma once
// tScrollBox: a clipping window over a content made of its children. It keeps the
// content's offset and size and the view's size in its notifier and in two ranges
// (horizontal, vertical), so that sliders, navigators, scripts and the HTML browser can
// show and change the scroll position; binding to the box's name reaches them by
// property: "" or "box" the notifier, "horizontal" and "vertical" the ranges.
//
// Children are placed at the content origin when added (mAddChild) or below the content
// (mAppendChild); adding, removing or resizing a child recomputes the content, pulling
// content that starts right of or below the box's top-left corner back to it. Mouse
// events outside the box's bounds never reach the children: the box hands on a point
// above and left of the content instead and answers false.
//
// Script properties "scrollx" and "scrolly" read and set the scrolled distance.
// Main thread only.
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Scroll/OwnedChildren.h"
#include "Vantor/UI/Scroll/ScrollNotifier.h"
#include "Vantor/UI/Values/Connector.h"

#include <cstdint>

class tScrollBox : public tControl, public tConnector, public tScriptScrollBox {
public:
    static constexpr int32_t kLineHeight = 20;
    // How far outside the content an event outside the box is moved.
    static constexpr int32_t kOutsideMargin = 10;

    tScrollBox() = default;
    // Deletes the content it created; its notifier then tells its notifiees code 2.
    ~tScrollBox() override;

    tObjBase* mAddChild(tObjBase* child) override;
    tObjBase* mRemoveChild(tObjBase* child, bool hide) override;
    void mDraw(const tRect16* clip) override;
    int32_t mGetPropertyType(const tString& name) override;
    bool mSetIntProperty(const tString& name, int32_t value) override;
    bool mQueryValue(const tString& name, int32_t& out) override;
    bool mHandleEvent(tUIEvent& event) override;
    void mInvalidateRect(const tRect16& rect) override;
    void mAddVisibleArea(std::vector<tRect16>& areas) override;
    tRect16 mAdjustChildRect(tRect16 rect) override;
    void mLoadFromAsset(int32_t assetId) override;

    void mConnect(tNotifiee* notifiee, const tString& property) override;
    void mDisconnect(tNotifiee* notifiee) override;

    // Content position (x, y) comes to the box's top-left corner.
    void mScrollTo(int16_t x, int16_t y) override;
    // Positive values move the view right and down.
    void mScrollBy(int16_t dx, int16_t dy) override;
    void mAppendContent(int32_t id) override { mAppendChildById(id); }

    void mSetOffset(int16_t x, int16_t y);
    void mScrollLines(int16_t dx, int16_t dy);
    tPoint16 mGetOffset() const { return fNotifier.mGetOffset(); }
    // Places the child just below the content and adds it; nothing for none.
    tObjBase* mAppendChild(tObjBase* child);
    // The object of the asset id, found or created on the current stage, appended.
    tObjBase* mAppendChildById(int32_t assetId);
    // Recomputes the content from the children; returns how far it was moved back.
    tPoint16 mUpdateContent();
    void mUpdateRanges();
    void mScrollFromRanges();
    void mSetContentRect(int16_t x, int16_t y, int16_t width, int16_t height);
    void mMoveContent(int32_t dx, int32_t dy);

    tScrollNotifier& mGetNotifierObject() { return fNotifier; }
    tScrollRange& mGetHRange() { return fHRange; }
    tScrollRange& mGetVRange() { return fVRange; }

private:
    // Moves the child so that the top-left corner of its bounds comes to (x, y).
    static void MoveBoundsTo(tObjBase& child, int32_t x, int32_t y);

    tScrollNotifier fNotifier;
    tScrollRange fHRange;
    tScrollRange fVRange;
    tOwnedChildren fOwned;
};
