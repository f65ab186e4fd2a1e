/*
 * Stores group and table assets and makes a group's scene object. A record is its base part, fixed
 * fields, then a u32 count with that many cells; a group ends with its script record. The counts
 * written come from the lists themselves, so list and count cannot disagree.
 */
#include "Vantor/UI/Cast/GroupAssets.h"

#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Stream.h"

tObjBase* tVisGroupAsset::mCreateObject(uint32_t id)
{
    // A group the scene already has for this id is returned as it is, without loading the asset
    // into it again. Only a new group is loaded below, and a null result from NewGroupOfKind is
    // passed on to the caller.
    if (tMainStage* scene = GetMainStage())
        if (tObjBase* group = scene->mGroupHook(id))
            return group;
    tVisGroup* group = NewGroupOfKind(fKind, id);
    if (group != nullptr)
        group->mLoadFromAsset(static_cast<int32_t>(id));
    return group;
}

tStream& tVisGroupAsset::mWrite(tStream& stream) const
{
    tAsset::mWrite(stream) << fGroupWord << static_cast<uint32_t>(fCells.size());
    for (const tGroupCell& cell : fCells)
        cell.mWrite(stream);
    return fScript.mWrite(stream);
}

tStream& tVisGroupAsset::mRead(tStream& stream)
{
    tAsset::mRead(stream) >> fGroupWord;
    // Clearing before the resize makes every cell start from its default values, so a second read
    // replaces the list.
    fCells.clear();
    const uint32_t count = ReadCount(stream, 16);
    fCells.resize(count);
    for (tGroupCell& cell : fCells)
        cell.mRead(stream);
    return fScript.mRead(stream);
}

tStream& tRadioGroupAsset::mWrite(tStream& stream) const
{
    tVisGroupAsset::mWrite(stream);
    // The same version test guards the read. Both must change together, since a name written but
    // not read would stay in the stream.
    if (fVersion >= kCurrentVersion)
        stream << fNotifierName;
    return stream;
}

tStream& tRadioGroupAsset::mRead(tStream& stream)
{
    tVisGroupAsset::mRead(stream);
    // For an older version no name is taken and fNotifierName keeps the value it had.
    if (fVersion >= kCurrentVersion)
        ReadCastString(stream, fNotifierName);
    return stream;
}

void tTableAsset::mSetLayout(uint16_t columns, uint16_t rows, uint16_t rowGap, uint16_t columnGap, uint32_t flags)
{
    fColumns = columns;
    fRows = rows;
    fRowGap = rowGap;
    fColumnGap = columnGap;
    fLayoutFlags = flags;
}

void tTableAsset::mAddCell(uint32_t member, const tString& name, uint32_t align)
{
    fCells.push_back(tTableCell{member, name, align});
}

tStream& tTableAsset::mWrite(tStream& stream) const
{
    tAsset::mWrite(stream) << fArea << fColumns << fRows << fRowGap << fColumnGap << fLayoutFlags
                           << static_cast<uint32_t>(fCells.size());
    for (const tTableCell& cell : fCells)
        stream << cell.fMemberId << cell.fMemberName << cell.fCellAlign;
    return stream;
}

tStream& tTableAsset::mRead(tStream& stream)
{
    tAsset::mRead(stream) >> fArea >> fColumns >> fRows >> fRowGap >> fColumnGap >> fLayoutFlags;
    // A cell takes at least 12 bytes.
    const uint32_t count = ReadCount(stream, 12);
    for (uint32_t i = 0; i < count; ++i) {
        tTableCell cell;
        stream >> cell.fMemberId;
        // The name takes its u32 length even when empty, which gives the least cell size: 4 for
        // the member, 4 for the length, 4 for the alignment, 12 in all.
        ReadCastString(stream, cell.fMemberName) >> cell.fCellAlign;
        fCells.push_back(cell);
    }
    return stream;
}
