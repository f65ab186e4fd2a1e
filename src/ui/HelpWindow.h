#pragma once
// The help window: an HTML help page or a short HTML text in a bevelled frame on the
// current stage, 300 pixels of page (316 with the border) centred on a point and kept on
// the stage. Pages are files of "assets/help/" read through the C runtime file layer;
// names that could leave that folder, and pages over 1 MiB, are refused. Any click closes
// the window; the frame is made once and reused.
// The manager is one process-wide object reached through HelpWinMgr(). Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Html/Browser.h"

#include <cstdint>
#include <memory>
#include <string>

class tBasicFile;

class tHelpWinMgr_Base {
public:
    virtual ~tHelpWinMgr_Base() = default;
    virtual bool mInit() = 0;
    virtual void mShutdown() = 0;
    virtual bool mIsOpen() = 0;
    virtual bool mShowPage(const char* file, int32_t x, int32_t y) = 0;
    virtual bool mShowText(const tString& text, int32_t x, int32_t y) = 0;
    virtual void mClose() = 0;
};

class tHelpWinMgr_VQX : public tHelpWinMgr_Base {
public:
    static constexpr int32_t kHalfWidth = 150;
    static constexpr int32_t kBorder = 8;
    static constexpr uint32_t kMaxPageBytes = 1u << 20;
    // The frame's colours in 15 bits.
    static constexpr uint16_t kWhite = 0x7FFF;
    static constexpr uint16_t kDarkGrey = 0x4210;
    static constexpr uint16_t kLightGrey = 0x6318;
    static constexpr uint16_t kBlack = 0;

    class tMyBrowser : public tBrowser {
    public:
        ~tMyBrowser() override = default;
        // The plain object's: store, let the frame adjust, invalidate (no new layout).
        void mSetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    };

    class tFrame : public tObjBase {
    public:
        explicit tFrame(tHelpWinMgr_VQX* manager);
        ~tFrame() override;
        void mDraw(const tRect16* clip) override;
        bool mHandleEvent(tUIEvent& event) override;
        // The frame sits 8 pixels around the browser, moved onto the current stage.
        tRect16 mAdjustChildRect(tRect16 rect) override;
        tMyBrowser* mGetBrowser() const { return fBrowser; }

    private:
        tMyBrowser* fBrowser = nullptr;
        tHelpWinMgr_VQX* fManager = nullptr;
    };

    tHelpWinMgr_VQX() = default;
    ~tHelpWinMgr_VQX() override;

    bool mInit() override;
    void mShutdown() override;
    bool mIsOpen() override { return fOpen != 0; }
    bool mShowPage(const char* file, int32_t x, int32_t y) override;
    bool mShowText(const tString& text, int32_t x, int32_t y) override;
    void mClose() override;

    tFrame* mGetFrame() const { return fFrame; }
    // "<HTML><HEAD></HEAD><BODY><BR>" text "<BR></BODY></HTML>".
    static tString WrapText(const tString& text);
    // Whether a page name may be read: inside the help folder and naming no drive.
    static bool IsHelpPageName(const char* file);

private:
    friend class tFrame;
    bool mMakeFrame();
    bool mShowPageText(const std::u16string& text, int32_t x, int32_t y);
    bool mAddToStage();

    std::unique_ptr<tBasicFile> fFiles;
    tFrame* fFrame = nullptr;
    uint8_t fOpen = 0;
    std::string fFolder = "assets/help/";
};

tHelpWinMgr_Base* HelpWinMgr();
