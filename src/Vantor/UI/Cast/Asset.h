#pragma once
// Assets: the in-memory form of one cast record. A record follows its u16 kind in the
// file: u32 id (ignored on reading: the cast manager sets it), u16 version, then for
// version >= 153 the name and the class name (strings), then the kind's own fields;
// records older than 153 end with the name, which the cast manager reads after them.
// mWrite writes exactly what mRead reads, each class calling its base first.
//
// Kinds and classes: 1 tBmpAsset, 3 tVisGroupAsset, 4 and 5 tCastItem, 8 tPushBtnAsset,
// 9 tTextEditAsset, 10 tValueBtnAsset, 11 tSliderAsset, 12 tBrowserAsset, 13
// tBoundAsset, 15 tScrollBoxAsset, 16 tNavigatorAsset, 17 tRadioGroupAsset, 18
// tPushRectAsset, 21 tStaticTextAsset, 22 tCastItem (a sequence), 23 tTextButtonAsset,
// 24 tTableAsset, 25 tGenericRectAsset, 26 tGenericBmpAsset (ControlAssets.h,
// GroupAssets.h). CreateAsset gives null for id 0 and for the kinds without class (0,
// 2, 6, 7, 14, 19, 20 and above 26).
//
// Virtual slots in order: 0 destructor, 1 mCreateObject, 2 mSetScript, 3
// mGetControlPart, 4 mWrite, 5 mRead.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Cast/AssetParts.h"

#include <cstdint>
#include <memory>

class tObjBase;
struct tScriptCode;
class tStream;

class tAsset {
public:
    static constexpr uint16_t kCurrentVersion = 153;

    tAsset(uint16_t kind, uint32_t id) : fId(id), fKind(kind) {}
    tAsset(const tAsset&) = delete;
    tAsset& operator=(const tAsset&) = delete;
    virtual ~tAsset() = default;
    // The object of a group kind for the id; the base makes none.
    virtual tObjBase* mCreateObject(uint32_t id);
    // Assets with a script record take a copy of the given one; the base ignores it.
    virtual void mSetScript(const tScriptCode& script);
    // The script record of controls and groups; none for the others.
    virtual tScriptCode* mGetControlPart();
    virtual tStream& mWrite(tStream& stream) const;
    virtual tStream& mRead(tStream& stream);

    bool mIsGroupKind() const { return fKind == 3 || fKind == 17 || fKind == 22; }

    uint32_t fId;
    tString fName;
    uint16_t fKind;
    tString fClassName;
    uint16_t fVersion = kCurrentVersion;
};

// A record with data elsewhere in the cast file: u32 size, u32 offset. The lock count
// and the loaded data belong to the cast manager.
class tCastItem : public tAsset {
public:
    using tAsset::tAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    uint32_t fSize = 0;
    uint32_t fOffset = 0;
    uint16_t fLockCount = 0;
    std::unique_ptr<uint8_t[]> fData;
    bool fValidated = false;  // sprites: checked once, at their first lock
};

class tBmpAsset : public tCastItem {
public:
    using tCastItem::tCastItem;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    uint8_t fByteA = 255;
    uint8_t fByteB = 0;
};

class tGenericBmpAsset : public tBmpAsset {
public:
    using tBmpAsset::tBmpAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tString fText;
};

class tBoundAsset : public tAsset {
public:
    using tAsset::tAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    uint16_t fWidth = 0;
    uint16_t fHeight = 0;
};

class tBrowserAsset : public tBoundAsset {
public:
    using tBoundAsset::tBoundAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tString fText;
    uint32_t fWord = 0;
};

class tStaticTextAsset : public tBoundAsset {
public:
    using tBoundAsset::tBoundAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tTextRecord fTextRecord;
};

class tGenericRectAsset : public tBoundAsset {
public:
    using tBoundAsset::tBoundAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tString fText;
};

std::unique_ptr<tAsset> CreateAsset(uint16_t kind, uint32_t id);
