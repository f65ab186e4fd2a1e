#pragma once
// The ship table "shiplist.txt": tab-separated, a header from "Race" to "End" naming the
// columns by title, then one class a line. The manager keeps the good rows in file
// order, the table's checksum (every good row's checksummed fields, then the fighter
// table's checksum) and, for each row it dropped, a note "file:line: why".
#include "Vantor/Base/List/ListMember.h"
#include "entity/specs/ShipSpecColumns.h"
#include "entity/specs/ShipSpecs.h"
#include "platform/Crc32.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A header names at most this many columns; further titles are ignored.
inline constexpr int32_t kMaxHeaderColumns = 256;
// Cells are cut to this many characters.
inline constexpr std::size_t kMaxCellSize = 1023;

class tShipSpecManager : public tDynamicMemoryFreeList {
public:
    tShipSpecManager() = default;
    ~tShipSpecManager() override;

    // Finds fileName without regard to case in the folder below the program folder
    // (each of its '/'- or '\'-separated names matched so too; empty: the program
    // folder itself) and reads it: the rows replace the list and the checksum is
    // stored. False, with list and checksum kept, when no such file is there.
    bool Load(const std::string& folder, const std::string& fileName);
    // Parses a table file and returns its checksum; unless checksumOnly the rows replace
    // the list. A file that cannot be read, or an empty one, gives 0 and keeps the list.
    uint32_t ParseTable(const std::string& path, bool checksumOnly);
    // The same over the table's bytes; fileName names the file in the notes.
    uint32_t ParseTableText(std::string_view text, const std::string& fileName, bool checksumOnly);

    // The first row of the class copied into out (by assignment); else the fighter table's
    // squadron of that name. False for a null or empty name, which asks no one.
    bool FindSpec(const char* className, tShipSpecs& out) const;
    // The class names of the race's rows of that hull type into consecutive slots of
    // slotWidth characters (each terminated, at most 31 characters), at most maxCount;
    // the number written.
    int32_t ListClassNames(int32_t race, int32_t hullType, char* out, int32_t maxCount, int32_t slotWidth) const;
    const tShipSpecs* GetSpecByIndex(int32_t n) const;
    int32_t GetSpecCount() const { return fRowCount; }
    void SetSpecCount(int32_t count) { fRowCount = count; }
    uint32_t GetTableCRC() const { return fTableCRC; }
    // True when the fighter table changed since it was last read (its reload keeps the
    // new checksum) or the ship table's rows differ from those loaded.
    bool HasTableChanged();

    // Moves every member of other here, in order.
    void MoveAllFrom(tDynamicMemoryFreeList& other);
    // Adds a copy of every member of other.
    void AppendCopiesFrom(const tDynamicMemoryFreeList& other);
    // Adds a copy; 1, or 0 when none could be made.
    int32_t AddSpecCopy(const tShipSpecs& spec);

    const std::string& GetTablePath() const { return fTablePath; }
    // The rows the last parse dropped, "shiplist.txt:7: 12 cells, 109 expected".
    const std::vector<std::string>& GetNotes() const { return fNotes; }

    // The folder Load looks in; empty: the program's folder.
    void SetProgramFolder(const std::string& folder) { fProgramFolder = folder; }
    // Empty list, checksum and count 0, no path or notes, the program's folder.
    void Reset();

private:
    void Note(const std::string& fileName, int32_t line, const std::string& why);

    int32_t fRowCount = 0;
    uint32_t fTableCRC = 0;
    // The fighter table's checksum the loaded table's took in, and whether a parse adds
    // it rather than the fighter table's current one.
    uint32_t fLaunchFighterCRC = 0;
    bool fAgainstLaunch = false;
    nPlatform::tCrc32 fCrc;
    std::string fTablePath;
    tMountScratch fScratch;
    std::string fProgramFolder;
    std::vector<std::string> fNotes;
};

// The process's ship table.
tShipSpecManager& ShipSpecManager();
