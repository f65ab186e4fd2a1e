/*
 * Shows a laid-out HTML page as a screen object and turns clicks into page changes. The source
 * text and the layout are kept apart: mSetText only stores text, and a layout arrives through
 * mSetContent, which also sets the height. Loading an asset or clicking a link goes through
 * GoToPage, which parses the page and hands the result to the browser it settles on, not
 * necessarily this one.
 */
#include "Vantor/UI/Html/Browser.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Html/HtmlLine.h"
#include "Vantor/UI/Script/ScriptText.h"

#include <string>

tBrowser::~tBrowser() = default;

void tBrowser::mDraw(const tRect16* clip)
{
    if (clip == nullptr || fContent == nullptr || mGetStage() == nullptr)
        return;
    if (Rect16Empty(IntersectRect16(fBounds, *clip)))
        return;
    tPoint16 origin;
    SetPoint16(origin, fBounds.fLeft, fBounds.fTop);
    fContent->mDraw(mGetSurface(), origin, clip, (fFlags & kWholeLines) != 0);
}

void tBrowser::mSetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The new bounds must be in place first, because the parse reads them from the browser. The
    // bottom given here does not last: mSetContent replaces it with top plus content height.
    SetRect16(fBounds, left, top, right, bottom);
    mSetContent(LayoutBrowserSource(this));
}

void tBrowser::mSetText(const tString& text)
{
    fPageSource.clear();
    for (int32_t i = 0; i < text.mLength(); ++i)
        fPageSource += text[i];
}

void tBrowser::mSetText(const char16_t* text)
{
    fPageSource = text != nullptr ? text : u"";
}

bool tBrowser::mHandleEvent(tUIEvent& event)
{
    const int32_t type = event.mType();
    if (type < nUIEvent::kLeftDown || type > nUIEvent::kMouseMove || fContent == nullptr)
        return false;
    const int32_t x = event.mWord(1);
    const int32_t y = event.mWord(2);
    const bool hit = mHitTest(x, y);
    // The press is claimed inside the bounds but opens nothing; the link is looked up when the
    // button goes up.
    if (type == nUIEvent::kLeftDown)
        return hit;
    if (type != nUIEvent::kLeftUp || !hit)
        return false;
    tPoint16 point;
    // Links are found in page coordinates: a click at (130, 75) on a browser placed at (100, 50)
    // becomes (30, 25).
    SetPoint16(point, x - fBounds.fLeft, y - fBounds.fTop);
    if (const tHTMLLink* link = fContent->mFindLinkAt(point))
        GoToPage(link->fHref, link->fBrowserSpec, this);  // copies: the page may be replaced
    return true;
}

void tBrowser::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    auto* asset = dynamic_cast<tBrowserAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    // The size is set before the page is opened, since the layout depends on it.
    fBounds = MakeRect16(0, 0, asset->fWidth, asset->fHeight);
    fFlags = asset->fWord;
    GoToPage(asset->fText, tString(), this);
}

void tBrowser::mClearContent()
{
    fContent.reset();
}

void tBrowser::mOnPageLoaded(tPath path)
{
    tString address;
    BuildFileAddress(address, path);
    mOnPageAddress(address);
}

void tBrowser::mOnPageAddress(const tString&) {}

void tBrowser::mOnOpenedBy(tObjBase*) {}

void tBrowser::mSetContent(std::unique_ptr<tDrawHTML> layout)
{
    fContent = std::move(layout);
    const int32_t height = fContent != nullptr ? fContent->mGetHeight() : 0;
    // The base version is called on purpose: this class's mSetBounds lays out again and calls
    // mSetContent, which would recurse without end. Without content the height becomes 0.
    tObjBase::mSetBounds(fBounds.fLeft, fBounds.fTop, fBounds.fRight, fBounds.fTop + height);
}

void tBrowser::mJumpToAnchor(const tString& name)
{
    if (fContent == nullptr)
        return;
    const int y = fContent->mFindAnchorY(name);
    if (y < 0)
        return;
    if (tScriptScrollBox* box = FindEnclosingScrollBox(this))
        box->mScrollTo(0, static_cast<int16_t>(y));
}

int tBrowser::mGetContentHeight() const
{
    return fContent != nullptr ? fContent->mGetHeight() : 1;
}

tRect16 tBrowser::mGetLineRectAt(int32_t y) const
{
    if (fContent == nullptr)
        return tRect16{};
    int32_t top = 0;
    for (const auto& line : fContent->mGetLines()) {
        const int32_t bottom = top + line->fHeight;
        if (bottom >= y)
            return MakeRect16(0, top, Rect16Width(fContent->mGetPageRect()), bottom);
        top = bottom;
    }
    return tRect16{};
}

void tBrowser::mOpenPage(const tString& name)
{
    // The script hook gives no owner.
    OpenHTMLPage(nullptr, ScriptText(name).c_str(), this);
}

tScriptScrollBox* FindEnclosingScrollBox(tObjBase* object)
{
    // The search begins at the parent, so a scroll box passed in finds the one around it, not
    // itself.
    for (tObjBase* up = object != nullptr ? object->mGetParent() : nullptr; up != nullptr; up = up->mGetParent()) {
        if (auto* box = dynamic_cast<tScriptScrollBox*>(up))
            return box;
    }
    return nullptr;
}
