/*
 * Changes the list value in place and tells its watchers whether a setting or the entries changed.
 * The texts are read through a pointer held here, so the vector must outlive its use by the list.
 */
#include "ui/ListData.h"

void tDropListData::SetSelected(int32_t selected)
{
    if (selected == fValue.fSelected)
        return;
    fValue.fSelected = selected;
    mNotify(kChanged);
}

void tDropListData::SetVisibleCount(int32_t count)
{
    if (count == fValue.fVisibleCount)
        return;
    fValue.fVisibleCount = count;
    mNotify(kChanged);
}

void tDropListData::SetCommands(int32_t selectionCommand, int32_t openCommand)
{
    fValue.fSelectionCommand = selectionCommand;
    fValue.fOpenCommand = openCommand;
}

void tDropListData::SetEntries(const std::vector<tString>* entries)
{
    // Notifies even for the same pointer, since comparing pointers cannot show that the vector's
    // contents changed.
    fValue.fEntries = entries;
    mNotify(kListChanged);
}

int32_t tDropListData::GetEntryCount() const
{
    return fValue.fEntries != nullptr ? static_cast<int32_t>(fValue.fEntries->size()) : 0;
}

const tString* tDropListData::GetEntry(int32_t index) const
{
    // GetEntryCount gives 0 for a null vector, so this test also guards the dereference below.
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    return &(*fValue.fEntries)[static_cast<std::size_t>(index)];
}
