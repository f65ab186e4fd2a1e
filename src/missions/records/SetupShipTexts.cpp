/*
 * Walks the name pointers of a set-up record in one fixed order, replacing them with pointers to
 * copies in a pool. Both ways of keeping share one walk and differ in the pool they fill and in
 * whether names already handed out are skipped.
 */
#include "missions/records/SetupShipTexts.h"

#include <algorithm>

void tSetupShipTexts::ClearUncounted(tMissionSetup& setup)
{
    const int32_t count = std::clamp(setup.fPendingShipCount, 0, tMissionSetup::kPendingShips);
    for (int32_t n = count; n < tMissionSetup::kPendingShips; ++n) {
        setup.fPendingShips[n].fClassName = nullptr;
        setup.fPendingShips[n].fShipName = nullptr;
    }
}

void tSetupShipTexts::KeepAfresh(tMissionSetup& setup)
{
    // The names are read while the earlier copies still live: a name may be one of them.
    std::deque<std::string> fresh;
    mKeep(setup, fresh, false);
    // The earlier copies now sit in the local pool and die on return, when no kept entry points at
    // them.
    fPool.swap(fresh);
}

void tSetupShipTexts::KeepChanges(tMissionSetup& setup)
{
    mKeep(setup, fPool, true);
}

void tSetupShipTexts::mKeep(tMissionSetup& setup, std::deque<std::string>& pool, bool onlyChanges)
{
    ClearUncounted(setup);
    const int32_t count = std::clamp(setup.fPendingShipCount, 0, tMissionSetup::kPendingShips);
    std::size_t place = 0;
    const auto keep = [&](const char*& name) {
        // Null names use up a place too, so places stay aligned: with two queued ships, 0 to 5 are
        // the ship entries and 6 to 9 the queued ones.
        const char*& handedOut = fHandedOut[place++];
        if (name == nullptr || (onlyChanges && name == handedOut)) {
            handedOut = name;
            return;
        }
        name = pool.emplace_back(name).c_str();
        handedOut = name;
    };
    for (tScriptShipEntry& entry : setup.fShipEntries) {
        keep(entry.fClassName);
        keep(entry.fShipName);
    }
    for (int32_t n = 0; n < count; ++n) {
        keep(setup.fPendingShips[n].fClassName);
        keep(setup.fPendingShips[n].fShipName);
    }
    // The places past the count hand out nothing.
    std::fill(fHandedOut.begin() + static_cast<std::ptrdiff_t>(place), fHandedOut.end(), nullptr);
}
