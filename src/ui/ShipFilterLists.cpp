/*
 * Keeps the race, hull and class drop lists in step: a new race or hull choice refills the class
 * list from the ship table. Commands enter through ApplyCommand, which calls the setters, and the
 * race and hull setters end in RebuildClasses. One process-wide instance lives in a static slot;
 * its constructor registers the lists with the app connector and its destructor withdraws them.
 */
#include "ui/ShipFilterLists.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "ui/VQXAppConnector.h"

#include <array>
#include <memory>

namespace {

constexpr const char* kRandom = "Random";
// Pairs by position with the arrays in the constructor and destructor; reordering one alone would
// register lists under the wrong names.
constexpr std::array<const char*, 3> kListNames = {"ClassList", "HullDropList", "RaceDropList"};

std::unique_ptr<tShipFilterLists>& FilterListsSlot()
{
    static std::unique_ptr<tShipFilterLists> lists;
    return lists;
}

}  // namespace

tShipFilterLists::tShipFilterLists()
{
    fClassNames.emplace_back(kRandom);
    fRaceNames.emplace_back(kRandom);
    fHullNames.emplace_back(kRandom);
    for (int32_t i = 0; i < kRaceEntries; ++i)
        fRaceNames.emplace_back(kRaceNames[static_cast<std::size_t>(i)]);
    for (int32_t i = 0; i < kHullEntries; ++i)
        fHullNames.emplace_back(kHullTypeNames[static_cast<std::size_t>(i)]);
    // The list gets the address of a member vector; RebuildClasses later edits that vector in
    // place and does not call SetEntries again.
    const auto setUp = [](tDropListData& list, const std::vector<tString>& entries, int32_t command) {
        list.SetEntries(&entries);
        list.SetCommands(command, -1);
        list.SetSelected(0);
    };
    setUp(fClassList, fClassNames, kClassCommand);
    setUp(fRaceList, fRaceNames, kRaceCommand);
    setUp(fHullList, fHullNames, kHullCommand);
    if (tVQXAppConnector* connector = AppConnector()) {
        const std::array<tDropListData*, 3> lists = {&fClassList, &fHullList, &fRaceList};
        for (std::size_t i = 0; i < lists.size(); ++i)
            connector->SetNamedObject(lists[i], tString(kListNames[i]));
    }
}

tShipFilterLists::~tShipFilterLists()
{
    tVQXAppConnector* connector = AppConnector();
    if (connector == nullptr)
        return;
    const std::array<tDropListData*, 3> lists = {&fClassList, &fHullList, &fRaceList};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const tString name(kListNames[i]);
        // Another object may have taken the name since, and its registration must survive this
        // destructor.
        if (connector->FindNamedObject(name) == lists[i])
            connector->TakeNamedObject(name);
    }
}

void tShipFilterLists::SetRaceSelection(int32_t index)
{
    if (index == fRaceList.GetSelected())
        return;
    fRaceList.SetSelected(index);
    RebuildClasses();
}

void tShipFilterLists::SetHullSelection(int32_t index)
{
    if (index == fHullList.GetSelected())
        return;
    fHullList.SetSelected(index);
    RebuildClasses();
}

bool tShipFilterLists::ApplyCommand(int32_t code, int32_t index)
{
    switch (code) {
    case kClassCommand:
        SetClassSelection(index);
        return true;
    case kRaceCommand:
        SetRaceSelection(index);
        return true;
    case kHullCommand:
        SetHullSelection(index);
        return true;
    case kResetCommand:
        // Each setter rebuilds only on a change: from hull 3 and race 2, the first call already
        // cuts the class list down to "Random".
        SetHullSelection(0);
        SetRaceSelection(0);
        return true;
    default:
        return false;
    }
}

void tShipFilterLists::RebuildClasses()
{
    fClassNames.clear();
    fClassNames.emplace_back(kRandom);
    const int32_t race = fRaceList.GetSelected();
    const int32_t hull = fHullList.GetSelected();
    // Entry 0 names no race or hull, so a class query needs both set. Race entry 2 and hull entry
    // 3 ask for race 1 and hull type 2.
    if (race != 0 && hull != 0) {
        // Holds 64 slots of 32 bytes, 2048 in all; name i starts at i * 32, so the third is at
        // byte 64.
        std::array<char, static_cast<std::size_t>(kMaxClasses * kClassNameSlot)> buffer{};
        const int32_t count =
            ShipSpecManager().ListClassNames(race - 1, hull - 1, buffer.data(), kMaxClasses, kClassNameSlot);
        for (int32_t i = 0; i < count && i < kMaxClasses; ++i)
            fClassNames.emplace_back(buffer.data() + static_cast<std::ptrdiff_t>(i) * kClassNameSlot);
        // A selection past the last class would show no text: it goes back to "Random".
        if (fClassList.GetSelected() >= static_cast<int32_t>(fClassNames.size()))
            fClassList.SetSelected(0);
    } else {
        fClassList.SetSelected(0);
    }
    // Comes last, once the entries and the selection agree.
    fClassList.NotifyListChanged();
}

tShipFilterLists& ShipFilterLists()
{
    std::unique_ptr<tShipFilterLists>& lists = FilterListsSlot();
    if (!lists)
        lists = std::make_unique<tShipFilterLists>();
    return *lists;
}

void ResetShipFilterLists()
{
    // References handed out earlier by ShipFilterLists dangle after this.
    FilterListsSlot().reset();
}
