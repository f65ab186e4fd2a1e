#pragma once
// The game's button groups. Radio items are numbered from the end of the child list
// (item 1 is the last child); the multi-select group counts from the first child.
//   tVarButtonGroup  value image buttons re-bound at once under a name prefix;
//   tMultiSelGroup   multi-state selectors switched on and off by position;
//   tVQXRadio        a radio of value buttons with a limit on the items chosen by index;
//   tTallyGroup      a radio that shows a count by enabling that many items;
//   tMarineGroup     a tally group whose click posts a game command, keeping no selection.
// The four flash groups the battle screen sets let mission scripts flash a control by
// name (FindFlasher).
// Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Values/VisNotifiee.h"
#include "ui/UIRadio.h"

#include <cstdint>

class tFlasher;
class tVarImageBtn;

class tVarButtonGroup : public tVisGroup, public tVisNotifiee {
public:
    ~tVarButtonGroup() override { Detach(); }
    bool mHandleEvent(tUIEvent& event) override { return tVisGroup::mHandleEvent(event); }
    void mOnNotify(int32_t) override {}
    // Prefixes the group's name and its bound buttons' names with text and "." and
    // connects the buttons again by their new names; a system button that no ship
    // system's readings answer under its new name keeps watching its system.
    virtual void mBindPrefix(const tString& text);
    virtual void mClipToParent();
    // The first value image button bound by that name; null when none is.
    tVarImageBtn* FindButton(const tString& name) const;
};

class tMultiSelGroup : public tVisGroup {
public:
    bool IsItemOn(int32_t index) const;
    void SetItem(int32_t index, bool on);
    void SetAllItems(bool on);
};

class tVQXRadio : public tRadioGroup, public tUIRadio {
public:
    static constexpr uint32_t kAllEnabled = 99999;
    // Only commands (type 9) are examined: a click on the selected item stops its
    // flashing; one on another item clears the selection first.
    bool mHandleEvent(tUIEvent& event) override;
    void mSelectIndex(int32_t n) override { mSelectItem(n); }
    virtual void mSelectItem(int32_t index);
    void ClearSelection() override;
    void SetEnabledCount(int32_t count) override;
    tVarImageBtn* FindButton(const tString& name) const;
    // Item n counted from the last child; null past the children.
    tObjBase* mItem(int32_t n) const;
    uint32_t mGetEnabledCount() const { return fEnabledCount; }

private:
    uint32_t fEnabledCount = kAllEnabled;
};

class tTallyGroup : public tVQXRadio {
public:
    void SetTally(int32_t n);
    int32_t mGetTally() const { return fTally; }

private:
    int32_t fTally = 0;
};

class tMarineGroup : public tTallyGroup {
public:
    static constexpr uint32_t kMarineCommand = 0x1007B;
    bool mHandleEvent(tUIEvent& event) override;
};

// The battle screen's flash groups: two variable-button groups, a radio and one more.
struct tFlashGroups {
    tVarButtonGroup* fFirst = nullptr;
    tVarButtonGroup* fSecond = nullptr;
    tVQXRadio* fRadio = nullptr;
    tVisGroup* fFourth = nullptr;
};
tFlashGroups& FlashGroups();
tFlasher* FindFlasher(const tString& name);
void StartFlashing(const tString& name);
void StopFlashing(const tString& name);
