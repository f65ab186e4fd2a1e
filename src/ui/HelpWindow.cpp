/*
 * Shows help pages in a bevelled frame around an HTML browser. A page file and a plain text take
 * the same path once they are page text: mShowPageText lays it out at a fixed width, takes the
 * height from the layout and has the frame put on the current stage. fFrame and fOpen tie manager
 * and frame together; the frame's destructor clears both, so a frame deleted elsewhere leaves no
 * stale pointer and the next show makes a new one.
 */
#include "ui/HelpWindow.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/StageArea.h"

#include <vector>

namespace {

// One pixel wide steps of the bevel: top and left in one colour, bottom and right in
// another, each inside the one before.
struct tBevelPen {
    tSurface* fSurface;
    const tRect16* fClip;
    // What is left to draw in. Each ring takes one pixel off every side, so the calls must run
    // from the outside in.
    tRect16 fRect;

    void mEdges(uint16_t topLeft, uint16_t bottomRight)
    {
        // Right and bottom are exclusive, hence the - 1: a 10 by 10 rectangle at 0 has its last
        // row and column at 9. The left line stops at b - 1 and the right one starts at t + 1,
        // which gives the bottom left corner to bottomRight and the top right one to topLeft.
        const int32_t l = fRect.fLeft, t = fRect.fTop, r = fRect.fRight - 1, b = fRect.fBottom - 1;
        fSurface->mDrawLine(topLeft, l, t, r, t, 1, fClip);
        fSurface->mDrawLine(topLeft, l, t, l, b - 1, 1, fClip);
        fSurface->mDrawLine(bottomRight, l, b, r, b, 1, fClip);
        fSurface->mDrawLine(bottomRight, r, t + 1, r, b, 1, fClip);
        InsetRect16(fRect, 1, 1);
    }
    void mOutline(uint16_t colour)
    {
        const int32_t l = fRect.fLeft, t = fRect.fTop, r = fRect.fRight - 1, b = fRect.fBottom - 1;
        fSurface->mDrawLine(colour, l, t, r, t, 1, fClip);
        fSurface->mDrawLine(colour, l, b, r, b, 1, fClip);
        fSurface->mDrawLine(colour, l, t, l, b, 1, fClip);
        fSurface->mDrawLine(colour, r, t, r, b, 1, fClip);
        InsetRect16(fRect, 1, 1);
    }
};

std::u16string Widen(const std::vector<char>& bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return text;
}

}  // namespace

void tHelpWinMgr_VQX::tMyBrowser::mSetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Sets the bounds through tObjBase alone; the layout is run by mShowPageText, which sets the
    // bounds before and after it.
    tObjBase::mSetBounds(left, top, right, bottom);
}

tHelpWinMgr_VQX::tFrame::tFrame(tHelpWinMgr_VQX* manager) : fManager(manager)
{
    // Any click closes the window, wherever it falls.
    fState |= kMouse | kMouseAnywhere;
    fBrowser = new tMyBrowser;
    mAddChild(fBrowser);
}

tHelpWinMgr_VQX::tFrame::~tFrame()
{
    // Only the frame the manager currently holds may clear its state.
    if (fManager != nullptr && fManager->fFrame == this) {
        fManager->fFrame = nullptr;
        fManager->fOpen = 0;
    }
    if (fBrowser != nullptr) {
        mRemoveChild(fBrowser, false);
        delete fBrowser;
    }
}

tRect16 tHelpWinMgr_VQX::tFrame::mAdjustChildRect(tRect16 rect)
{
    // Frame and browser move together: the rectangle grows by the border, is moved into the stage
    // area as a whole and shrinks again, so the returned position can differ from the one asked
    // for.
    tRect16 frame = rect;
    InsetRect16(frame, -kBorder, -kBorder);
    frame = MoveRect16Inside(frame, CurrentStageArea());
    tObjBase::mSetBounds(frame.fLeft, frame.fTop, frame.fRight, frame.fBottom);
    InsetRect16(frame, kBorder, kBorder);
    return frame;
}

void tHelpWinMgr_VQX::tFrame::mDraw(const tRect16* clip)
{
    tSurface* surface = mGetSurface();
    if (surface == nullptr)
        return;
    // The pen works on a copy of fBounds. Its seven rings leave pen.fRect as the inner area, which
    // is filled white below.
    tBevelPen pen{surface, clip, fBounds};
    pen.mEdges(kLightGrey, kBlack);
    pen.mEdges(kWhite, kDarkGrey);
    for (int i = 0; i < 3; ++i)
        pen.mOutline(kLightGrey);
    pen.mEdges(kDarkGrey, kWhite);
    pen.mEdges(kBlack, kBlack);
    const tRect16 inside = clip != nullptr ? IntersectRect16(pen.fRect, *clip) : pen.fRect;
    if (!Rect16Empty(inside))
        surface->mFillRect(kWhite, &inside, 0, 0, 0);
    if (fBrowser != nullptr)
        fBrowser->mDraw(clip);
}

bool tHelpWinMgr_VQX::tFrame::mHandleEvent(tUIEvent& event)
{
    switch (event.mType()) {
    case nUIEvent::kLeftDown:
    case nUIEvent::kMiddleDown:
    case nUIEvent::kRightDown:
    case nUIEvent::kKey:
        if (fManager != nullptr)
            fManager->mClose();
        return true;
    case nUIEvent::kLeftUp:
    case nUIEvent::kMiddleUp:
    case nUIEvent::kRightUp:
    case nUIEvent::kMouseMove:
        return true;
    default:
        return false;
    }
}

tHelpWinMgr_VQX::~tHelpWinMgr_VQX()
{
    mShutdown();
}

bool tHelpWinMgr_VQX::mInit()
{
    if (fFiles == nullptr)
        fFiles.reset(GetCrtFileSystem());
    return fFiles != nullptr;
}

void tHelpWinMgr_VQX::mShutdown()
{
    mClose();
    delete fFrame;
    fFrame = nullptr;
    fFiles.reset();
}

void tHelpWinMgr_VQX::mClose()
{
    if (fOpen == 0)
        return;
    // Cleared before the frame is touched, so a nested call during the hiding returns at once.
    fOpen = 0;
    tStageBase* stage = GetCurrentUIStage();
    if (fFrame != nullptr && stage != nullptr) {
        fFrame->mHide();
        if (fFrame->mGetParent() != nullptr)
            fFrame->mGetParent()->mRemoveChild(fFrame, true);
    }
}

bool tHelpWinMgr_VQX::mMakeFrame()
{
    if (fFrame == nullptr)
        fFrame = new tFrame(this);
    return fFrame != nullptr;
}

bool tHelpWinMgr_VQX::IsHelpPageName(const char* file)
{
    if (file == nullptr || file[0] == 0)
        return false;
    const tString name(file);
    // A colon is refused too, so "C:page.htm" fails; mShowPage appends the name to fFolder as it
    // stands.
    return IsSafePageName(name) && name.mFind(":", 0) < 0;
}

tString tHelpWinMgr_VQX::WrapText(const tString& text)
{
    tString page("<HTML><HEAD></HEAD><BODY><BR>");
    page += text;
    page += "<BR></BODY></HTML>";
    return page;
}

bool tHelpWinMgr_VQX::mShowPage(const char* file, int32_t x, int32_t y)
{
    // Closing comes before mMakeFrame, so there is a frame afterwards even if closing cost the
    // manager its old one.
    mClose();
    if (!mMakeFrame() || fFiles == nullptr || !IsHelpPageName(file))
        return false;
    const std::string path = fFolder + file;
    if (!fFiles->mOpenRead(path.c_str()))
        return false;
    const uint32_t size = fFiles->mSize();
    std::vector<char> bytes;
    // The size is checked before the buffer is allocated. An empty file counts as read, a short
    // read does not, and the file is closed in each case.
    bool read = size <= kMaxPageBytes;
    if (read) {
        bytes.resize(size);
        read = size == 0 || fFiles->mRead(bytes.data(), size) == size;
    }
    fFiles->mClose();
    return read && mShowPageText(Widen(bytes), x, y);
}

bool tHelpWinMgr_VQX::mShowText(const tString& text, int32_t x, int32_t y)
{
    mClose();
    if (!mMakeFrame())
        return false;
    const tString page = WrapText(text);
    return mShowPageText(std::u16string(page.mGetData(), static_cast<size_t>(page.mLength())), x, y);
}

bool tHelpWinMgr_VQX::mShowPageText(const std::u16string& text, int32_t x, int32_t y)
{
    tMyBrowser* browser = fFrame->mGetBrowser();
    browser->tBrowser::mSetText(text.c_str());
    browser->mSetContent(nullptr);
    // The height is not known yet, so the first bounds give the layout only its width. With y at
    // 100 and a content height of 240, the second call sets the bottom to 340.
    browser->mSetBounds(x - kHalfWidth, y, x + kHalfWidth, y);
    std::unique_ptr<tDrawHTML> layout = LayoutBrowserSource(browser);
    if (layout == nullptr)
        return false;
    browser->mSetContent(std::move(layout));
    browser->mSetBounds(x - kHalfWidth, y, x + kHalfWidth, y + browser->mGetContentHeight());
    return mAddToStage();
}

bool tHelpWinMgr_VQX::mAddToStage()
{
    tStageBase* stage = GetCurrentUIStage();
    if (stage == nullptr) {
        // The frame's destructor resets fFrame, so the manager is not left pointing at it.
        delete fFrame;
        return false;
    }
    stage->mAddChild(fFrame);
    fFrame->mMarkShown();
    // Set only once the frame is on the stage, because mClose does nothing while it is 0.
    fOpen = 1;
    return true;
}

tHelpWinMgr_Base* HelpWinMgr()
{
    static tHelpWinMgr_VQX manager;
    return &manager;
}
