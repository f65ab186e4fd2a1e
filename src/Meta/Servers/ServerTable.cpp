/*
 * Keeps one table, sorted by position, behind a mutex; Register, Entries and Reset each hold the
 * lock for their whole body, and Entries hands out a copy that later registrations do not touch.
 */
#include "Meta/Servers/ServerTable.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex gTableLock;

std::vector<tServerTableEntry>& Table()
{
    static std::vector<tServerTableEntry> table;
    return table;
}

}  // namespace

namespace nServerTable {

void Register(uint8_t order, const std::string& serverName, tServerTableEntry::tMaker maker)
{
    std::scoped_lock lock(gTableLock);
    std::vector<tServerTableEntry>& table = Table();
    // Erasing first keeps one entry per position: registering 14 twice leaves just the second
    // maker.
    std::erase_if(table, [order](const tServerTableEntry& entry) { return entry.fOrder == order; });
    table.push_back(tServerTableEntry{order, serverName, std::move(maker)});
    std::stable_sort(table.begin(), table.end(),
                     [](const tServerTableEntry& a, const tServerTableEntry& b) { return a.fOrder < b.fOrder; });
}

std::vector<tServerTableEntry> Entries()
{
    std::scoped_lock lock(gTableLock);
    return Table();
}

void Reset()
{
    std::scoped_lock lock(gTableLock);
    Table().clear();
}

}  // namespace nServerTable
