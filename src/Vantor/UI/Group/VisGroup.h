#pragma once
// tVisGroup: a cast object that holds other objects and carries a script machine. It is
// active (ticked) and receives mouse events from construction; a group does not resume
// sleeping scripts by time (controls do). Its start runs script event 0; script events
// addressed to it or to nobody are offered to its machine first.
//
// Loading from a group asset takes its option word and script, has the current scene
// create each member of the asset as a child at the member's place, fits the bounds to
// the children and starts them in child order. An asset of another kind keeps the id.
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Script/Machine.h"

#include <cstdint>

class tVisGroup : public tVisObject {
public:
    tVisGroup();
    ~tVisGroup() override = default;

    bool mHandleEvent(tUIEvent& event) override;
    // Only the children's areas: the group draws nothing of its own.
    void mAddVisibleArea(std::vector<tRect16>& areas) override;
    // The group's bounds follow its children; the rectangle is returned unchanged.
    tRect16 mAdjustChildRect(tRect16 rect) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mRunScriptEvent(int32_t event, int32_t parameter) override;
    void mStart() override;

    tMachine& mGetMachine() { return fMachine; }
    uint32_t mGetOptions() const { return fOptions; }
    void mSetOptions(uint32_t options) { fOptions = options; }

protected:
    uint32_t fOptions = 0;
    tMachine fMachine;
};
