/*
 * Builds and draws the pieces of a page line. CreateImageSegment picks an image kind from a file
 * extension, while text segments grow a character at a time and can be cut at a space for
 * wrapping. Both kinds draw from a shared pen position whose y is the baseline, and move its x on
 * by their width, so segments drawn in turn sit side by side. Sprite images hold a cast lock from
 * construction to destruction.
 */
#include "Vantor/UI/Html/HtmlSegment.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Html/HtmlFonts.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/UIText.h"

#include <algorithm>

namespace {

using nHtmlText::Clamp16;
using nHtmlText::kAlignLeft;

int32_t FindLast(const tString& text, char16_t c, int32_t before)
{
    // The search starts just below the exclusive bound, so an empty text skips the loop and gives
    // -1.
    for (int32_t i = std::min(before, text.mLength()) - 1; i >= 0; --i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

// The text between the last '/' or '\' (or the start) and the first '.' after it.
tString BaseName(const tString& source)
{
    // With no separator both searches give -1, so the name starts at 0. "img/pic.spr" has its
    // slash at 3 and its dot at 7, which gives "pic".
    const int32_t slash = std::max(FindLast(source, u'/', source.mLength()), FindLast(source, u'\\', source.mLength()));
    int32_t end = slash + 1;
    while (end < source.mLength() && source[end] != u'.')
        ++end;
    return source.mSubString(slash + 1, end - slash - 1);
}

}  // namespace

tTextSegment::tTextSegment()
{
    // Only the font key is preset; height and ascent stay 0 until mSetStyle runs.
    fStyle.fFontKey = 0x1010A;
}

void tTextSegment::mSetStyle(const tHTMLTextStyle* style, uint16_t linkId)
{
    // The width is left alone, so text already held needs mMeasure after a style change.
    fStyle = *style;
    fLinkId = linkId;
    const tUniFont font = HTMLStyleFont(fStyle);
    fHeight = Clamp16(HTMLLineHeight(font));
    fAscent = Clamp16(HTMLBaseline(font));
}

void tTextSegment::mAppendChar(char16_t c, const tHTMLTextStyle& style)
{
    // Measures with the style passed in, whereas mMeasure uses fStyle; the two agree only when the
    // caller passes the segment's own style.
    fWidth = Clamp16(fWidth + HTMLStyleFont(style).mGetCharWidth(c));
    fText += c;
}

void tTextSegment::mMeasure()
{
    fWidth = Clamp16(HTMLTextWidth(HTMLStyleFont(fStyle), fText));
}

tTextSegment* tTextSegment::mSplitAtLastSpace()
{
    const int32_t space = FindLast(fText, u' ', fText.mLength());
    if (space < 0)
        return nullptr;
    // The caller owns the tail. "ab cd" has its space at 2, so this segment keeps "ab" and the
    // tail gets "cd"; a trailing space gives an empty tail.
    auto* tail = new tTextSegment;
    tail->mSetStyle(&fStyle, fLinkId);
    // Must be copied before fText is shortened on the next step.
    tail->fText = fText.mRight(space + 1);
    fText = fText.mSubString(0, space);
    mMeasure();
    tail->mMeasure();
    return tail;
}

void tTextSegment::mDraw(tSurface* surface, tPoint16* position, const tRect16* clip)
{
    const int32_t left = position->fX;
    const int32_t top = position->fY - fAscent;
    const tRect16 box = MakeRect16(left, top, left + fWidth, top + fHeight);
    // A background of 0 means none, and whatever lies beneath stays visible.
    if (fStyle.fBackground != 0)
        surface->mFillFramed(tTextRecord::ToPixel16(fStyle.fBackground), &box, clip, 0, 1, 0);
    const uint16_t ink = tTextRecord::ToPixel16(fStyle.fColor);
    if (fText.mLength() != 0) {
        if (const char16_t* text = fText.mGetWideChars())
            DrawTextInRect(surface, &box, ink, (fStyle.fFontKey & 0xFFFFFFu) + kAlignLeft, text, clip);
    }
    // Moved before the underline is drawn, because the line ends at the new x.
    position->fX = static_cast<int16_t>(left + fWidth);
    if ((fStyle.fFontKey & tHTMLTextStyle::kUnderline) != 0)
        surface->mDrawLine(ink, left, position->fY + 1, position->fX, position->fY + 1, 1, clip);
}

tImageSegment::tImageSegment(const tString& source, uint16_t align, uint32_t kind, const tDir&)
    : fSource(source),
      fKind(kind),
      fAlign(align)
{
    if (fKind == kSprite) {
        fSpriteId = FindRegisteredObject(BaseName(source));
        if (fSpriteId != 0 && dynamic_cast<tBmpAsset*>(gCastMgr.mGetCast(fSpriteId)) != nullptr) {
            try {
                fImage = gCastMgr.mLockSprite(fSpriteId);
            } catch (const tX5EngineErr&) {
                // A damaged sprite shows as an empty image; the raised lock is given back.
                gCastMgr.mUnlockSprite(fSpriteId);
                // fImage is still null here, so the destructor won't unlock a second time.
                fSpriteId = 0;
            }
        } else {
            fSpriteId = 0;
        }
        if (fImage != nullptr) {
            const tUISpriteHeader header = tUISpriteHeader::Read(static_cast<const uint8_t*>(fImage));
            fWidth = Clamp16(header.fWidth);
            fHeight = Clamp16(header.fHeight);
        }
    }
    // Sets where the baseline crosses the image: a 30-high sprite gets 15 for 0, 12 for 1 and 30
    // for 2. Other values leave 0, which hangs the image below the baseline.
    switch (fAlign) {
    case 0:
        fAscent = static_cast<uint16_t>(fHeight / 2);
        break;
    case 1:
        fAscent = 12;
        break;
    case 2:
        fAscent = fHeight;
        break;
    default:
        break;
    }
}

tImageSegment::~tImageSegment()
{
    if (fKind == kSprite && fImage != nullptr)
        gCastMgr.mUnlockSprite(fSpriteId);
}

void tImageSegment::mDraw(tSurface* surface, tPoint16* position, const tRect16* clip)
{
    if ((fKind == kSprite || fKind == kJpeg) && fImage != nullptr)
        surface->mDrawSprite(fImage, position->fX, position->fY - fAscent, clip, 0, 1);
    // The pen advances even when nothing is drawn; an empty image has width 0 and leaves it in
    // place.
    position->fX = static_cast<int16_t>(position->fX + fWidth);
}

tImageSegment* CreateImageSegment(const tString& source, uint16_t align, const tDir& folder)
{
    const int32_t dot = FindLast(source, u'.', source.mLength());
    if (dot < 0)
        return nullptr;
    tString extension = source.mRight(dot + 1);
    for (int32_t i = 0; i < extension.mLength(); ++i) {
        if (extension[i] >= u'a' && extension[i] <= u'z')
            extension[i] = static_cast<char16_t>(extension[i] - u'a' + u'A');
    }
    uint32_t kind = 0;
    if (extension == "SPR")
        kind = tImageSegment::kSprite;
    else if (extension == "JPG" || extension == "JPEG")
        kind = tImageSegment::kJpeg;
    else
        return nullptr;
    if (kind == tImageSegment::kSprite) {
        // A cast member of another kind is no image (locking it would raise).
        const uint32_t id = FindRegisteredObject(BaseName(source));
        // An unknown name (id 0) passes and becomes an empty image.
        if (id != 0 && dynamic_cast<tBmpAsset*>(gCastMgr.mGetCast(id)) == nullptr)
            return nullptr;
    }
    return new tImageSegment(source, align, kind, folder);
}
