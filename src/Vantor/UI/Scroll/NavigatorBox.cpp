/*
 * Links a miniature view rectangle to a scroll notifier in both directions. Notifications lead to
 * mUpdateNavRect, which turns offset and sizes into a place inside the navigator; a drag step goes
 * through mOnDrag to mScrollFromNavRect, which turns the place back into an offset. The scroll
 * offset is the negative of the distance scrolled, so both directions change the sign. The
 * rectangle is made in the constructor and found again as the first child.
 */
#include "Vantor/UI/Scroll/NavigatorBox.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scroll/ScrollNotifier.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Surface/Surface.h"
#include "platform/LittleEndian.h"

#include <algorithm>

namespace {

constexpr uint32_t kNoStates[4] = {};

// (half + extent * distance) / whole: rounded to the nearest pixel for positive values.
int32_t ScaleRounded(int32_t extent, int32_t distance, int32_t whole)
{
    // The product is taken in 64 bits, and whole must not be 0. For extent 100, distance 33 and
    // whole 200 this gives (100 + 3300) / 200 = 17, where plain division would give 16.
    return static_cast<int32_t>((int64_t{whole} / 2 + int64_t{extent} * distance) / whole);
}

}  // namespace

void tNavRect::mDraw(const tRect16* clip)
{
    if (mGetSprite() != nullptr && mGetSurface() != nullptr) {
        tObjBase::mDraw(clip);
        return;
    }
    tSurface* surface = mGetSurface();
    if (surface == nullptr || mGetStage() == nullptr)
        return;
    const tRect16& b = mGetBounds();
    // Right and bottom lie just outside the bounds, so the last pixel is one less: bounds from 10
    // to 14 put the side lines at 10 and 13.
    const int32_t r = b.fRight - 1;
    const int32_t bottom = b.fBottom - 1;
    surface->mDrawLine(kFrameColour, b.fLeft, b.fTop, r, b.fTop, 1, clip);
    surface->mDrawLine(kFrameColour, b.fLeft, b.fTop, b.fLeft, bottom, 1, clip);
    surface->mDrawLine(kFrameColour, b.fLeft, bottom, r, bottom, 1, clip);
    surface->mDrawLine(kFrameColour, r, b.fTop, r, bottom, 1, clip);
}

const uint32_t* tNavRect::mGetStateTable()
{
    return kNoStates;
}

tRect16 tNavRect::mGetDragArea()
{
    const tObjBase* parent = mGetParent();
    if (parent == nullptr)
        return tDragObject::mGetDragArea();
    tRect16 area = parent->mGetBounds();
    // The clamp limits the top-left corner and includes both ends. In a navigator from 0 to 100 a
    // rectangle 30 wide may start at 70 at most, which puts its right edge on 100. A rectangle
    // wider than the navigator inverts the area and is held at the left.
    area.fRight = static_cast<int16_t>(area.fRight - Rect16Width(mGetBounds()));
    area.fBottom = static_cast<int16_t>(area.fBottom - Rect16Height(mGetBounds()));
    return area;
}

void tNavRect::mOnDrag(int32_t code)
{
    // A grab or a release does not change the place, so only moves scroll.
    if (code != kMoved)
        return;
    if (auto* navigator = dynamic_cast<tNavigatorBox*>(mGetParent()))
        navigator->mScrollFromNavRect();
}

tNavigatorBox::tNavigatorBox()
{
    mCreateNavRect();
}

tNavigatorBox::~tNavigatorBox()
{
    // Done in the destructor's body, while the base class and its child list still exist.
    fOwned.mDeleteFrom(*this);
}

void tNavigatorBox::mCreateNavRect()
{
    auto* rect = new tNavRect;
    fOwned.mAdd(rect);
    mAddChild(rect);
    rect->mSetBounds(fBounds.fLeft, fBounds.fTop, fBounds.fRight, fBounds.fBottom);
    fBusy = false;
}

tNavRect* tNavigatorBox::mGetNavRect() const
{
    return dynamic_cast<tNavRect*>(mGetFirstChild());
}

void tNavigatorBox::mDraw(const tRect16* clip)
{
    if (mGetStage() == nullptr)
        return;
    // The narrowed clip keeps the background and the view rectangle from drawing outside the
    // navigator.
    const tRect16 area = clip != nullptr ? IntersectRect16(*clip, fBounds) : fBounds;
    if (Rect16Empty(area))
        return;
    tObjBase::mDraw(&area);
}

const uint32_t* tNavigatorBox::mGetStateTable()
{
    return kNoStates;
}

void tNavigatorBox::mOnNotify(int32_t code)
{
    if (fBusy)
        return;
    switch (code) {
    case tNotifier::kAttached:
        // Shown first, then placed: the rectangle may have been hidden by an earlier detach.
        if (tObjBase* rect = mGetFirstChild())
            rect->mMarkShown();
        mUpdateNavRect();
        break;
    case tNotifier::kDetached:
        if (tObjBase* rect = mGetFirstChild())
            rect->mHide();
        break;
    case tNotifier::kChanged:
        mUpdateNavRect();
        break;
    default:
        break;
    }
}

void tNavigatorBox::mUpdateNavRect()
{
    const auto* watched = dynamic_cast<const tScrollNotifier*>(mGetNotifier());
    tObjBase* rect = mGetFirstChild();
    if (watched == nullptr || rect == nullptr)
        return;
    const tPoint16 offset = watched->mGetOffset();
    const tScrollSize content = watched->mGetContentSize();
    const tScrollSize view = watched->mGetViewSize();
    // When the content is smaller than the view, the view is the whole, so at offset 0 the
    // rectangle fills the navigator instead of growing past it.
    const int32_t wholeX = std::max(content.fWidth, view.fWidth);
    const int32_t wholeY = std::max(content.fHeight, view.fHeight);
    if (wholeX == 0 || wholeY == 0)
        return;
    const int32_t width = Rect16Width(fBounds);
    const int32_t height = Rect16Height(fBounds);
    // With a navigator 100 wide, content 400, view 200 and offset -100, left is (200 + 100 * 100)
    // / 400 = 25 and right is (200 + 100 * 300) / 400 = 75. Each edge is rounded by itself, so the
    // width can vary by a pixel while scrolling.
    const int32_t left = ScaleRounded(width, -offset.fX, wholeX) + fBounds.fLeft;
    const int32_t right = ScaleRounded(width, view.fWidth - offset.fX, wholeX) + fBounds.fLeft;
    const int32_t top = ScaleRounded(height, -offset.fY, wholeY) + fBounds.fTop;
    const int32_t bottom = ScaleRounded(height, view.fHeight - offset.fY, wholeY) + fBounds.fTop;
    // An image keeps its own size; a frame takes the computed one.
    if (rect->mGetSprite() != nullptr)
        rect->mMoveTo(left, top);
    else
        rect->mSetBounds(left, top, right, bottom);
}

void tNavigatorBox::mScrollFromNavRect()
{
    const tObjBase* rect = mGetFirstChild();
    auto* watched = dynamic_cast<tScrollNotifier*>(mGetNotifier());
    const int32_t width = Rect16Width(fBounds);
    const int32_t height = Rect16Height(fBounds);
    if (rect == nullptr || watched == nullptr || width == 0 || height == 0)
        return;
    const int32_t dx = rect->mGetBounds().fLeft - fBounds.fLeft;
    const int32_t dy = rect->mGetBounds().fTop - fBounds.fTop;
    const tScrollSize content = watched->mGetContentSize();
    // The way back for the example above: 400 * 25 / 100 = 100, passed on as offset -100. The
    // division truncates.
    const int32_t x = content.fWidth * dx / width;
    const int32_t y = content.fHeight * dy / height;
    // Set after the early return above, which therefore cannot leave the flag up.
    fBusy = true;
    watched->mScrollTo(static_cast<int16_t>(-x), static_cast<int16_t>(-y), false);
    fBusy = false;
}

void tNavigatorBox::mLoadFromAsset(int32_t assetId)
{
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tNavigatorAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    SetRect16(fBounds, 0, 0, asset->fSize.fX, asset->fSize.fY);
    mSetName(asset->fBoundName);
    if (asset->fBackground != 0) {
        // Read before the image is shown, because showing it can change the bounds. A 40-high
        // image in a 50-high asset moves the navigator down by 10.
        const int32_t assetHeight = Rect16Height(fBounds);
        fImage.mShow(*this, static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(asset->fBackground))));
        // An image of another height than the asset's moves the navigator down by the
        // difference.
        mOffset(0, assetHeight - Rect16Height(fBounds));
    }
    tNavRect* rect = mGetNavRect();
    if (asset->fViewRect != 0 && rect != nullptr &&
        rect->mShowCastImage(static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(asset->fViewRect)))) &&
        rect->mGetSprite() != nullptr) {
        // The rectangle's position becomes its top-left corner: the bounds move by the
        // hot spot and the image's hot spot is cleared in the image itself.
        auto* bytes = static_cast<uint8_t*>(const_cast<void*>(rect->mGetSprite()));
        // The hot spot has to be read before the writes below set it to 0, or the bounds would not
        // move.
        const tUISpriteHeader header = tUISpriteHeader::Read(bytes);
        tRect16 b = rect->mGetBounds();
        OffsetRect16(b, header.fHotX, header.fHotY);
        rect->mSetBounds(b.fLeft, b.fTop, b.fRight, b.fBottom);
        nPlatform::PutLittleEndian<int16_t>(bytes + 4, 0);
        nPlatform::PutLittleEndian<int16_t>(bytes + 6, 0);
    }
    // Connecting comes last, so that an attach notification finds the final bounds and image when
    // it places the rectangle. Without a name there is nothing to watch.
    if (mGetName().mLength() != 0)
        ConnectByName(this, mGetName().mGetChars());
}
