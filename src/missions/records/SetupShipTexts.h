#pragma once
// The names of a set-up record's ship entries, held apart from whoever wrote them. The
// entries point at texts of the mission module or of the game (the layout the modules
// share holds pointers); a record that lives on after its module is unloaded points at
// copies held here instead. Keeping takes the names of the three ship entries and of the
// counted queued ships and points the entries at copies; the queued entries past the
// count (not valid entries) lose their names. A fresh keep drops the earlier copies once
// the names are copied; a keep of the changes copies only names that are not this
// holder's already and drops nothing, so copies of the record taken since the last fresh
// keep stay readable.
#include "missions/records/MissionSetup.h"

#include <array>
#include <cstddef>
#include <deque>
#include <string>

class tSetupShipTexts {
public:
    void KeepAfresh(tMissionSetup& setup);
    void KeepChanges(tMissionSetup& setup);
    // The queued entries past the count lose their names; the others are left.
    static void ClearUncounted(tMissionSetup& setup);

private:
    static constexpr std::size_t kEntries =
        static_cast<std::size_t>(tMissionSetup::kShipEntries + tMissionSetup::kPendingShips);

    // Points each name of the kept entries at a copy in the pool; with onlyChanges a name
    // that is already the one handed out for its place stays.
    void mKeep(tMissionSetup& setup, std::deque<std::string>& pool, bool onlyChanges);

    // The copies (a deque: its elements never move), and the name handed out for each
    // place (class and ship name of each entry, the three ship entries first).
    std::deque<std::string> fPool;
    std::array<const char*, 2 * kEntries> fHandedOut{};
};
