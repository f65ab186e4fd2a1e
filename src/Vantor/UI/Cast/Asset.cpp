/*
 * Streams the fields of cast records and picks the asset class for a record's kind. Fields run
 * from the base class to the most derived one, so a field added to a base shifts everything its
 * derived classes store after it. The kind is not streamed here: it has to be known beforehand,
 * because it decides which class, and so which mRead, handles the record.
 */
#include "Vantor/UI/Cast/Asset.h"

#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Stream.h"

tObjBase* tAsset::mCreateObject(uint32_t)
{
    return nullptr;
}
void tAsset::mSetScript(const tScriptCode&) {}
tScriptCode* tAsset::mGetControlPart()
{
    return nullptr;
}

tStream& tAsset::mWrite(tStream& stream) const
{
    stream << fId << fVersion;
    // The object's own version decides, and mRead takes it from the stream: a record read as
    // version 150 is written back as 150, without the two strings.
    if (fVersion >= kCurrentVersion)
        stream << fName << fClassName;
    return stream;
}

tStream& tAsset::mRead(tStream& stream)
{
    // The stored id is consumed only to reach the version; fId keeps the value given at
    // construction, and that is what mWrite puts out.
    uint32_t ignored = 0;
    stream >> ignored >> fVersion;
    // For an older record both strings keep what they held before the call.
    if (fVersion >= kCurrentVersion) {
        ReadCastString(stream, fName);
        ReadCastString(stream, fClassName);
    }
    return stream;
}

tStream& tCastItem::mWrite(tStream& stream) const
{
    // The lock count, the loaded data and the validated flag are run-time state and stay out of
    // the record.
    return tAsset::mWrite(stream) << fSize << fOffset;
}
tStream& tCastItem::mRead(tStream& stream)
{
    return tAsset::mRead(stream) >> fSize >> fOffset;
}

tStream& tBmpAsset::mWrite(tStream& stream) const
{
    return tCastItem::mWrite(stream) << fByteA << fByteB;
}
tStream& tBmpAsset::mRead(tStream& stream)
{
    return tCastItem::mRead(stream) >> fByteA >> fByteB;
}

tStream& tGenericBmpAsset::mWrite(tStream& stream) const
{
    return tBmpAsset::mWrite(stream) << fText;
}
tStream& tGenericBmpAsset::mRead(tStream& stream)
{
    // The base read is an argument, so it finishes before the string is read.
    return ReadCastString(tBmpAsset::mRead(stream), fText);
}

tStream& tBoundAsset::mWrite(tStream& stream) const
{
    return tAsset::mWrite(stream) << fWidth << fHeight;
}
tStream& tBoundAsset::mRead(tStream& stream)
{
    return tAsset::mRead(stream) >> fWidth >> fHeight;
}

tStream& tBrowserAsset::mWrite(tStream& stream) const
{
    return tBoundAsset::mWrite(stream) << fText << fWord;
}
tStream& tBrowserAsset::mRead(tStream& stream)
{
    // The text comes before the word and varies in length, so the word has no fixed offset in the
    // record.
    return ReadCastString(tBoundAsset::mRead(stream), fText) >> fWord;
}

tStream& tStaticTextAsset::mWrite(tStream& stream) const
{
    return tBoundAsset::mWrite(stream) << fTextRecord;
}
tStream& tStaticTextAsset::mRead(tStream& stream)
{
    // The text record has its own stream operators; a change to its layout changes this record
    // too.
    return tBoundAsset::mRead(stream) >> fTextRecord;
}

tStream& tGenericRectAsset::mWrite(tStream& stream) const
{
    return tBoundAsset::mWrite(stream) << fText;
}
tStream& tGenericRectAsset::mRead(tStream& stream)
{
    return ReadCastString(tBoundAsset::mRead(stream), fText);
}

std::unique_ptr<tAsset> CreateAsset(uint16_t kind, uint32_t id)
{
    // Id 0 is refused before the kind is looked at, so even kind 1 gives null.
    if (id == 0)
        return nullptr;
    switch (kind) {
    case 1:
        return std::make_unique<tBmpAsset>(kind, id);
    case 3:
        return std::make_unique<tVisGroupAsset>(kind, id);
    // These three share a class but keep their own fKind, by which mIsGroupKind is true for 22 and
    // false for 4 and 5.
    case 4:
    case 5:
    case 22:
        return std::make_unique<tCastItem>(kind, id);
    case 8:
        return std::make_unique<tPushBtnAsset>(kind, id);
    case 9:
        return std::make_unique<tTextEditAsset>(kind, id);
    case 10:
        return std::make_unique<tValueBtnAsset>(kind, id);
    case 11:
        return std::make_unique<tSliderAsset>(kind, id);
    case 12:
        return std::make_unique<tBrowserAsset>(kind, id);
    case 13:
        return std::make_unique<tBoundAsset>(kind, id);
    case 15:
        return std::make_unique<tScrollBoxAsset>(kind, id);
    case 16:
        return std::make_unique<tNavigatorAsset>(kind, id);
    case 17:
        return std::make_unique<tRadioGroupAsset>(kind, id);
    case 18:
        return std::make_unique<tPushRectAsset>(kind, id);
    case 21:
        return std::make_unique<tStaticTextAsset>(kind, id);
    case 23:
        return std::make_unique<tTextButtonAsset>(kind, id);
    case 24:
        return std::make_unique<tTableAsset>(kind, id);
    case 25:
        return std::make_unique<tGenericRectAsset>(kind, id);
    case 26:
        return std::make_unique<tGenericBmpAsset>(kind, id);
    // A kind such as 2 or 27 gives the same null as id 0, so callers cannot tell the two cases
    // apart by the result.
    default:
        return nullptr;
    }
}
