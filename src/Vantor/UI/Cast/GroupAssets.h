#pragma once
// Group and table assets.
//
//   3 tVisGroupAsset    u32 group word; u32 cell count and the cells; script record
//                       (its object, and a radio group's: the scene's existing group for
//                       the id, else a new one of the kind loaded from the asset)
//  17 tRadioGroupAsset  the fields of kind 3; then, from version 153, the notifier name
//  24 tTableAsset       point (area); u16 columns; u16 rows; u16 row gap (5 when new);
//                       u16 column gap (5 when new); u32 layout flags; u32 cell count,
//                       each cell u32 member, string name, u32 alignment
#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Script/ScriptCode.h"

#include <vector>

class tVisGroupAsset : public tAsset {
public:
    using tAsset::tAsset;

    tObjBase* mCreateObject(uint32_t id) override;
    void mSetScript(const tScriptCode& script) override { fScript = script; }
    tScriptCode* mGetControlPart() override { return &fScript; }
    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    uint32_t fGroupWord = 0;
    std::vector<tGroupCell> fCells;
    tScriptCode fScript;
};

class tRadioGroupAsset : public tVisGroupAsset {
public:
    using tVisGroupAsset::tVisGroupAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tString fNotifierName;
};

struct tTableCell {
    uint32_t fMemberId = 0;  // cast-relative; 0: found by name
    tString fMemberName;
    uint32_t fCellAlign = 0;
};

class tTableAsset : public tAsset {
public:
    using tAsset::tAsset;

    void mSetLayout(uint16_t columns, uint16_t rows, uint16_t rowGap, uint16_t columnGap, uint32_t flags);
    void mAddCell(uint32_t member, const tString& name, uint32_t align);

    tStream& mWrite(tStream& stream) const override;
    // Appends the cells read to the list.
    tStream& mRead(tStream& stream) override;

    tPoint16 fArea;
    uint16_t fColumns = 0;
    uint16_t fRows = 0;
    uint16_t fRowGap = 5;
    uint16_t fColumnGap = 5;
    uint32_t fLayoutFlags = 0;
    std::vector<tTableCell> fCells;
};
