#pragma once
// The fighter table "Assets/specs/ftrlist.txt" (found case-blind under the current
// folder, or a folder set for tests): one craft a line, fields split at white space.
// A ship class name the ship table lacks may name a squadron, "<fighter>:<count>", which
// becomes one ship specification for that many fighters. The table loads at first use;
// its checksum enters the ship table's.
#include "entity/specs/ShipSpecs.h"
#include "platform/Crc32.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t kFighterMounts = 5;
// Lines are read up to this many characters; the rest of a longer line is dropped.
inline constexpr std::size_t kFighterLineSize = 15999;
// Texts are kept up to this many characters.
inline constexpr std::size_t kFighterTextSize = 255;

struct tFighterSpec {
    int32_t fRace = 0;
    std::string fName;
    int32_t fMaxSpeed = 0;
    int32_t fHitPoints = 1;
    int32_t fADD_6 = 0;
    int32_t fColumn26 = 0;
    int32_t fMaxEcm = 0;
    int32_t fMaxEccm = 0;
    int32_t fBPV = 1;
    int32_t fSquadronValue1 = 0;
    int32_t fFirstYearAvailable = 0;
    int32_t fColumn32 = 999;
    int32_t fSquadronValue2 = 1;
    int32_t fDroneControl = 0;
    std::string fUIName;
    std::string fGeometryFileName;
    tShipSpecs::tWeaponMount fMount[kFighterMounts] = {
        {0, -1, -1, 255}, {0, -1, -1, 255}, {0, -1, -1, 255}, {0, -1, -1, 255}, {0, -1, -1, 255}};

    // 117 bytes: the race, the twelve numbers from fMaxSpeed to fDroneControl, the mounts.
    void AddToCRC(nPlatform::tCrc32& crc) const;
};

// Reads one data line (without its line end) into a default record; true when the
// record is valid (its six summed values are not 0).
bool ReadFighterLine(std::string_view line, tFighterSpec& spec);

// The fighter name and count of a squadron name: "F:3" is F and 3; the count is the one
// character after the first colon (0 for a non-digit); a name without a colon after its
// first character is one fighter (none for an empty name).
void ParseSquadronName(std::string_view name, std::string& fighter, int32_t& count);

class tFighterSpecMgr {
public:
    static constexpr const char* kTablePath = "Assets/specs/ftrlist.txt";

    // Reads the table; false when it does not open. With checksumOnly the records are
    // hashed but kept as they were.
    bool Load(bool checksumOnly);
    void ResetChecksum();
    uint32_t GetChecksum();
    // Re-reads the table for its checksum: true when it does not open or differs.
    bool HasChanged();

    // False for a count below 1 or a fighter the table lacks; out is preset either way.
    bool FindSquadronSpec(std::string_view name, tShipSpecs& out);
    // Fills out from the record for count fighters; mounts beyond 25 are not written.
    static void MakeSquadronSpec(const tFighterSpec& fighter, std::string_view name, int32_t count, tShipSpecs& out);
    // Fighters of the race available by the year (UI name not "0"), then the race's PF
    // classes of the ship table.
    const std::vector<std::string>& BuildFighterList(int32_t race, int32_t year, bool includeFighters, bool includePFs);

    const std::vector<tFighterSpec>& GetRecords();
    bool IsLoaded() const { return fLoaded; }

    // The folder the table is looked for under; empty: the current folder.
    void SetFolder(const std::string& folder) { fFolder = folder; }
    // Back to unloaded, nothing read, the current folder.
    void Reset();

private:
    void EnsureLoaded();
    std::string TablePath() const;

    uint32_t fChecksum = 0;
    nPlatform::tCrc32 fCrc;
    std::vector<tFighterSpec> fRecords;
    std::vector<std::string> fNames;
    std::string fFolder;
    bool fLoaded = false;
};

// The process's fighter table.
tFighterSpecMgr& FighterSpecMgr();
