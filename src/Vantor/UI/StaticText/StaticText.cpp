/*
 * Keeps one shown text and the record that says how to draw it. A record that resolves to a UI
 * string supplies the text itself; otherwise a watched value supplies it through notifications,
 * which convert the value and store it with mShowText. Loading an asset sets the bounds, runs the
 * base class, takes over the record and connects by name last.
 */
#include "Vantor/UI/StaticText/StaticText.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Text/UIText.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <string>

void tStaticText::mDraw(const tRect16* clip)
{
    if (fShownText.mLength() == 0 || mGetSurface() == nullptr)
        return;
    fRecord.mDraw(mGetSurface(), fShownText, mGetBounds(), 0, clip);
}

void tStaticText::mSetText(const tString& text)
{
    mShowText(text);
}

bool tStaticText::mShowText(const tString& text)
{
    fShownText = text;
    mInvalidate();
    return true;
}

void tStaticText::mSetTextRecord(const tTextRecord& record)
{
    fRecord = record;
    fRecord.mApplyDefaults(tTextRecord::kDefaultStyle);
    const tUIStringTable* strings = tUIStringTable::InstalledTable();
    // The text is looked up as a tag only when the record brings no id of its own. An id still 0
    // afterwards means it is no UI string, which mLoadFromAsset relies on.
    if (fRecord.fStringId == 0 && fRecord.fText.mLength() != 0 && strings != nullptr)
        fRecord.fStringId = static_cast<uint16_t>(strings->mGetStringId(fRecord.fText));
    if (fRecord.fStringId != 0)
        fShownText = strings != nullptr ? strings->mGetString(fRecord.fStringId) : tString("???");
}

void tStaticText::mSizeToText()
{
    const std::u16string text(fShownText.mGetData(), static_cast<size_t>(fShownText.mLength()));
    const tPoint16 at = mGetPosition();
    fBounds = MakeRect16(at.fX, at.fY, at.fX + MeasureTextWidth(text.c_str(), fRecord.fStyleWord),
                         at.fY + MeasureTextHeight(text.c_str(), fRecord.fStyleWord));
    mInvalidate();
}

void tStaticText::mLoadFromAsset(int32_t assetId)
{
    // A missing cast member or one of another kind gives null here, and the object stays as it
    // was.
    auto* asset = dynamic_cast<tStaticTextAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    fBounds = MakeRect16(0, 0, asset->fWidth, asset->fHeight);
    tVisStateObject::mLoadFromAsset(assetId);
    mSetTextRecord(asset->fTextRecord);
    // Only a text that did not resolve to a UI string becomes the name used for the connection
    // below.
    if (fRecord.fStringId == 0)
        mSetName(fRecord.fText);
    // The connect manager first, then the named cast member on the main stage.
    if (mGetName().mLength() != 0)
        ConnectByName(this, mGetName().mGetChars());
}

tString tStaticText::mGetValueText()
{
    tNotifier* value = mGetNotifier();
    // A tNotifier does not tell its value's type, so each supported kind is tried by a cast; null
    // matches neither.
    if (auto* text = dynamic_cast<tValueI<tString>*>(value))
        return text->mGetText();
    if (auto* integer = dynamic_cast<tValue<int32_t>*>(value)) {
        tString digits;
        digits.mAppendInt(integer->Get(), 1);
        return digits;
    }
    return tString("???");
}

void tStaticText::mOnNotify(int32_t code)
{
    if (code == tNotifier::kAttached || code == tNotifier::kChanged)
        mShowText(mGetValueText());
    else if (code == tNotifier::kDetached)
        mShowText(tString());
}
