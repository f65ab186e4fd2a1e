/*
 * Edits a text by keys and mouse, keeping a caret and a selection as 16-bit character positions. A
 * key event goes to mHandleKey, which moves the caret or marks a range, then deletes and inserts;
 * those two steps publish the result to the attached value. Changes of that value arrive through
 * mOnNotify and replace the text. Drawing and mouse hits share mTextX, so both measure the same
 * characters.
 */
#include "Vantor/UI/Edit/TextEdit.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/UIText.h"
#include "values/StringValue.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t D(uint32_t pixel)
{
    return tTextEdit::kDirect16 | pixel;
}

// Three colours for each state; mColor falls back to the entry with the same index, and entry 0
// also fills the selection band.
constexpr uint32_t kDefaults[12] = {
    D(0x3DEF), D(0x1CE7), D(0x5AD6),  // normal
    D(0x7FFF), D(0x1CE7), D(0x5AD6),  // pressed
    D(0x1CE7), D(0x0000), D(0x3DEF),  // disabled
    D(0x7FFF), D(0x1CE7), D(0x5AD6),  // highlighted or focused
};

}  // namespace

const uint32_t* TextEditDefaultColors()
{
    return kDefaults;
}

uint16_t EditPosition(int32_t position)
{
    // Clamping keeps a long text from wrapping: 70000 becomes 65535, where a bare cast would give
    // 4464.
    return static_cast<uint16_t>(std::clamp<int32_t>(position, 0, std::numeric_limits<uint16_t>::max()));
}

tTextEdit::tTextEdit()
{
    std::fill(std::begin(fColors), std::end(fColors), kUseDefault);
}

tTextEdit::~tTextEdit() = default;

bool tTextEdit::mHasText()
{
    return true;
}

const tString& tTextEdit::mGetTextRef()
{
    return fText;
}

std::u16string tTextEdit::mTextChars() const
{
    return std::u16string(fText.mGetData(), static_cast<size_t>(fText.mLength()));
}

int32_t tTextEdit::mMeasure(const std::u16string& text) const
{
    return text.empty() ? 0 : MeasureTextWidth(text.c_str(), fLabel.fStyleWord);
}

int32_t tTextEdit::mTextX(int32_t count) const
{
    // A masked field is measured in stars, as it is drawn; widths of the real characters would
    // misplace the caret and reveal something of the text.
    const std::u16string text = fMasked ? std::u16string(static_cast<size_t>(fText.mLength()), u'*') : mTextChars();
    return mMeasure(text.substr(0, static_cast<size_t>(std::max(count, 0))));
}

tString tTextEdit::mShownText() const
{
    if (!fMasked)
        return fText;
    const std::u16string stars(static_cast<size_t>(fText.mLength()), u'*');
    return tString(stars.c_str(), static_cast<int32_t>(stars.size()));
}

uint16_t tTextEdit::mColor(int32_t index) const
{
    const uint32_t colour = fColors[index];
    return tTextRecord::ToPixel16((colour & kUseDefault) != 0 ? kDefaults[index] : colour);
}

void tTextEdit::mCollapse(uint16_t at)
{
    fCaret = fSelStart = fSelEnd = at;
}

void tTextEdit::mPublish()
{
    // Without a notifier, or with one whose value is not text, the edit stays in the field alone.
    if (auto* value = dynamic_cast<tValueI<tString>*>(mGetNotifier()))
        value->Set(fText);
}

void tTextEdit::mSetText(const tString& text)
{
    // Text that compares equal keeps the caret and selection. This matters after mPublish: should
    // the value notify the field of its own edit, the caret stays where the edit put it.
    if (text.mCompare(fText) == 0)
        return;
    fText = text;
    mCollapse(EditPosition(fText.mLength()));
    mInvalidate();
}

void tTextEdit::mOnNotify(int32_t code)
{
    if (code != tNotifier::kAttached && code != tNotifier::kChanged)
        return;
    if (code == tNotifier::kAttached)
        mSetDisabled(false);
    const auto* value = dynamic_cast<const tValueI<tString>*>(mGetNotifier());
    // A notifier that holds no text value empties the field.
    mSetText(value != nullptr ? value->mGetText() : tString());
}

bool tTextEdit::mHandleEvent(tUIEvent& event)
{
    if (event.mType() != nUIEvent::kKey)
        return tControl::mHandleEvent(event);
    if (!mHasFocus())
        return false;
    // Modifier bits above the low 16 are dropped: 0x20041 is handled as 0x41.
    return mHandleKey(event.mWord(1) & 0xFFFF);
}

bool tTextEdit::mHandleKey(int32_t key)
{
    // These keys end the selection but return false, so that they can act outside the field.
    if (key == kKeyTab || key == kKeyEnter || key == kKeyEscape) {
        mCollapse(fCaret);
        mInvalidate();
        return false;
    }
    // Delete is excluded because it must erase, not insert its own code.
    const bool printable = key >= 32 && key != kKeyDelete;
    const bool replace = printable && mHasSelection();
    const uint16_t length = EditPosition(fText.mLength());
    bool handled = false;
    bool erase = false;
    if (mHasSelection()) {
        switch (key) {
        case kKeyHome:
            mCollapse(0);
            break;
        case kKeyEnd:
            mCollapse(length);
            break;
        case kKeyBackspace:
        case kKeyDelete:
            erase = true;
            break;
        case kKeyLeft:
            mCollapse(fSelStart);
            break;
        case kKeyRight:
            mCollapse(fSelEnd);
            break;
        default:
            break;
        }
        // With a selection, keys from 1 to 127 that get this far are consumed even when the switch
        // ignores them; without one, unknown control keys are passed on.
        handled = key >= 1 && key <= 127;
    } else {
        handled = true;
        switch (key) {
        case kKeyHome:
            mCollapse(0);
            break;
        case kKeyEnd:
            mCollapse(length);
            break;
        case kKeyBackspace:
            // One character is erased by selecting it first: caret 3 gives the range 2 to 3, and
            // mDeleteSelection leaves the caret at 2. At position 0 the key is consumed without
            // effect.
            if (fCaret > 0) {
                fSelStart = static_cast<uint16_t>(fCaret - 1);
                fSelEnd = fCaret;
                --fCaret;
                erase = true;
            }
            break;
        case kKeyLeft:
            mCollapse(fCaret > 0 ? static_cast<uint16_t>(fCaret - 1) : 0);
            break;
        case kKeyRight:
            mCollapse(std::min(static_cast<uint16_t>(fCaret + 1), length));
            break;
        case kKeyDelete:
            if (fCaret < length) {
                fSelStart = fCaret;
                fSelEnd = static_cast<uint16_t>(fCaret + 1);
                erase = true;
            }
            break;
        default:
            handled = false;
            break;
        }
    }
    // Deleting comes before inserting, so mInsert checks length and width without the replaced
    // text. If it then refuses the character, the selection is still gone and the key still counts
    // as handled.
    if (erase || replace) {
        mDeleteSelection();
        handled = true;
    }
    if (printable) {
        mInsert(static_cast<char16_t>(key));
        handled = true;
    }
    if (handled)
        mInvalidate();
    return handled;
}

void tTextEdit::mDeleteSelection()
{
    std::u16string text = mTextChars();
    // The range is cut to the text, since erase throws when its start lies past the end.
    const size_t start = std::min<size_t>(fSelStart, text.size());
    const size_t end = std::clamp<size_t>(fSelEnd, start, text.size());
    text.erase(start, end - start);
    fText = tString(text.c_str(), static_cast<int32_t>(text.size()));
    mCollapse(static_cast<uint16_t>(start));
    mPublish();
}

void tTextEdit::mInsert(char16_t character)
{
    // A maximum of 0 means no limit of its own; the next test still keeps the caret within 16
    // bits.
    if (fMaxLength != 0 && fText.mLength() >= fMaxLength)
        return;
    if (fText.mLength() >= std::numeric_limits<uint16_t>::max())
        return;
    std::u16string candidate = mTextChars();
    const size_t at = std::min<size_t>(fCaret, candidate.size());
    candidate.insert(at, 1, character);
    // The 6 pixels are the 3-pixel inset on both sides in mDraw, so a field 200 wide takes text up
    // to 194. The candidate is measured before fText changes, and a refusal leaves text and caret
    // alone.
    if (mMeasure(fMasked ? std::u16string(candidate.size(), u'*') : candidate) > Rect16Width(mGetBounds()) - 6)
        return;
    fText = tString(candidate.c_str(), static_cast<int32_t>(candidate.size()));
    mCollapse(static_cast<uint16_t>(at + 1));
    mPublish();
}

void tTextEdit::mSetPressed(tPoint16 point)
{
    if (fDragging != 0)
        return;
    // mOnFocusGained runs only when this press brought the focus; a field that cannot get it
    // ignores the press.
    if (!mHasFocus() && mSetFocus(this))
        mOnFocusGained();
    if (!mHasFocus())
        return;
    fCaret =
        EditPosition(PosFromX(point.fX - mGetBounds().fLeft, fText.mLength(), [this](int32_t i) { return mTextX(i); }));
    mCollapse(fCaret);
    // The anchor stays at the pressed position while mTrack moves the caret.
    fAnchor = fCaret;
    fDragging = 1;
    mInvalidate();
}

void tTextEdit::mTrack(tPoint16 point)
{
    if (fDragging == 0 || !mHasFocus())
        return;
    // A pointer left of the field counts as its left edge.
    const int32_t x = std::max(0, point.fX - mGetBounds().fLeft);
    fCaret = EditPosition(PosFromX(x, fText.mLength(), [this](int32_t i) { return mTextX(i); }));
    if (fCaret >= fAnchor)
        fSelEnd = fCaret;
    if (fCaret <= fAnchor)
        fSelStart = fCaret;
    mInvalidate();
}

void tTextEdit::mSetReleased(tPoint16)
{
    if (mHasFocus())
        fDragging = 0;
}

void tTextEdit::mDraw(const tRect16* clip)
{
    tSurface* surface = mGetSurface();
    const tRect16& b = mGetBounds();
    if (mGetStage() == nullptr || surface == nullptr || clip == nullptr || Rect16Empty(IntersectRect16(b, *clip)))
        return;
    const bool focused = mHasFocus();
    // The band is filled before the text, which would otherwise be covered. Its offset of 3
    // matches the text box: with left 10 and text offsets 15 to 25 it spans 28 to 38.
    if (focused && mHasSelection()) {
        const tRect16 band =
            MakeRect16(b.fLeft + mTextX(fSelStart) + 3, b.fTop + 3, b.fLeft + mTextX(fSelEnd) + 3, b.fBottom - 3);
        surface->mFillFramed(mColor(0), &band, clip, 0, 0, 0);
    }
    tRect16 box = b;
    InsetRect16(box, 3, 3);
    fLabel.mDrawForObject(this, mShownText(), box, clip);
    // The caret replaces the band when nothing is selected. Its two columns straddle the text
    // offset: with left 10 and caret 0 they are 12 and 13, while the text box starts at 13.
    if (focused && !mHasSelection()) {
        const uint16_t ink = tTextRecord::ToPixel16(fLabel.fColors[0]);
        const int32_t x = b.fLeft + mTextX(fCaret) + 2;
        surface->mDrawLine(ink, x, b.fTop + 3, x, b.fBottom - 3, 1, clip);
        surface->mDrawLine(ink, x + 1, b.fTop + 3, x + 1, b.fBottom - 3, 1, clip);
    }
}

void tTextEdit::mLoadFromAsset(int32_t assetId)
{
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tTextEditAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    // An asset of another type leaves only what the base class loaded.
    if (asset == nullptr)
        return;
    // The asset gives a size only, so the field starts at the origin.
    mSetBounds(0, 0, asset->fPoint.fX, asset->fPoint.fY);
    fLabel = asset->fTextRecord;
    fLabel.mApplyDefaults(tTextRecord::kDefaultStyle);
    for (int i = 0; i < 12; ++i) {
        const uint32_t colour = asset->fColours.fColours[i];
        fColors[i] = (colour & kUseDefault) != 0 ? kDefaults[i] : colour;
    }
    fMaxLength = asset->fWord;
    mSetName(asset->fText);
    // Connecting comes last, so that a notification it brings finds bounds, label and colours in
    // place; a field without a name is not connected.
    if (asset->fText.mLength() != 0)
        mConnectByName(asset->fText);
}
