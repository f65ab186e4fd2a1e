#pragma once
// The ship names: the string table "assets/strings/shipnames.txt", in which each tag
// (a ship class) has one or more alternative names, loaded once; PickName hands out a
// name of a tag that was not handed out before while unused alternatives remain.
//
// PickName runs on the one machine that names a ship before its create message (the
// name travels in the message), so its random first pick is the C runtime's.
//
// Main thread only.
#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "Vantor/Base/String/String.h"

#include <vector>

class tEntityNameManager : public tStrMgrCore {
public:
    static constexpr const char* kFile = "assets/strings/shipnames.txt";

    tEntityNameManager() : tStrMgrCore(false) {}
    ~tEntityNameManager() override;

    // Unloads the table and forgets the names handed out (nothing unless loaded).
    void mClear() override;
    // Loads the table unless it is loaded; true when it is loaded afterwards.
    bool LoadIfNeeded();
    bool IsLoaded() const { return fLoaded; }
    // A copy: later picks grow the list of used names.
    tString PickName(const char* tag);
    int32_t UsedCount() const { return static_cast<int32_t>(fUsedNames.size()); }
    // The player record's fleet keeps its names: the names handed out are forgotten, then
    // each name of the fleet is taken as handed out.
    void ForgetReservedNames() { fUsedNames.clear(); }
    void ReserveName(const tString& name)
    {
        if (!IsUsed(name))
            fUsedNames.push_back(name);
    }

private:
    bool IsUsed(const tString& name) const;

    bool fLoaded = false;
    std::vector<tString> fUsedNames;
};

// The process's name manager.
tEntityNameManager& EntityNameManager();
