#pragma once
// A list value: the entry texts of a drop list, its selected index, the most rows an
// opened list shows and the two game commands the list posts. The drop lists watch it:
// code 3 for a changed selection or visible count, 6 when the entries changed.
#include "Vantor/Base/String/String.h"
#include "values/Value.h"

#include <cstdint>
#include <vector>

struct tListData {
    int32_t fSelected = 1;
    int32_t fVisibleCount = 25;
    int32_t fSelectionCommand = 0;
    // Posted with data 0 whenever the list opens or closes.
    int32_t fOpenCommand = 0;
    // Not owned; null for none.
    const std::vector<tString>* fEntries = nullptr;
};

class tDropListData : public tValue<tListData> {
public:
    static constexpr int32_t kListChanged = 6;

    void SetSelected(int32_t selected);
    void SetVisibleCount(int32_t count);
    // Stores both commands without notifying.
    void SetCommands(int32_t selectionCommand, int32_t openCommand);
    void SetEntries(const std::vector<tString>* entries);
    void NotifyListChanged() { mNotify(kListChanged); }

    int32_t GetSelected() const { return fValue.fSelected; }
    int32_t GetEntryCount() const;
    // The entry's text; null for an index with no entry.
    const tString* GetEntry(int32_t index) const;
};
