#pragma once
// Quick tips: the small white box of text shown below (or, in the screen's lower half,
// above) the pointer while it rests on a control, kept on the stage, and the invisible
// named rectangle ("QTRect") that gives an area of a screen a tip of its own. The tip
// manager is one process-wide object reached through QuickTipMgr(). Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/VisObject.h"

#include <cstdint>

class tQuickTipMgr_Base {
public:
    virtual ~tQuickTipMgr_Base() = default;
    virtual bool mInit() = 0;
    virtual void mShutdown() = 0;
    virtual void mHide() = 0;
    virtual bool mShow(const tString& text, int32_t x, int32_t y) = 0;
};

class tQuickTipMgr_VQX : public tQuickTipMgr_Base {
public:
    // Size 10, face 1, style 1, left.
    static constexpr uint32_t kFont = 0x0101010A;
    static constexpr int32_t kMarginX = 4;
    static constexpr int32_t kMarginY = 2;
    static constexpr int32_t kBelow = 20;
    static constexpr int32_t kAbove = 8;
    static constexpr uint16_t kFill = 0x7FFF;
    static constexpr uint16_t kInk = 0;

    // The tip's box; its hit test always answers no.
    class tQuickTipText : public tVisObject {
    public:
        explicit tQuickTipText(tQuickTipMgr_VQX* owner) : fOwner(owner) {}
        ~tQuickTipText() override;
        void mDraw(const tRect16* clip) override;
        bool mHitTest(int32_t x, int32_t y) override;
        // Takes the text and lays the box out for the point.
        void mLayout(const tString& text, int32_t x, int32_t y);
        const tString& mGetTipText() const { return fText; }

    private:
        friend class tQuickTipMgr_VQX;
        tString fText;
        tQuickTipMgr_VQX* fOwner;
    };

    tQuickTipMgr_VQX() = default;
    ~tQuickTipMgr_VQX() override;

    bool mInit() override { return true; }
    void mShutdown() override;
    void mHide() override;
    bool mShow(const tString& text, int32_t x, int32_t y) override;

    tQuickTipText* mGetTip() const { return fTip; }
    // The box of a w x h text for the point, moved onto the stage rectangle.
    static tRect16 TipBox(int32_t w, int32_t h, int32_t x, int32_t y, const tRect16& stage);

private:
    tQuickTipText* fTip = nullptr;
};

tQuickTipMgr_Base* QuickTipMgr();

// "QTRect": draws nothing; its cast name is the help key of its area.
class tQuickTipRectangle : public tVisObject {
public:
    void mDraw(const tRect16*) override {}
    void mLoadFromAsset(int32_t assetId) override;
};
