#pragma once
// The mission catalogue: every mission module (".scr") of the scripts folder with the
// description the module reports, the selected entry, the schedule of missions to
// play next (a stack: the last added is taken first), the missions a script named
// during a battle and the cache file "scripts.lst" beside the modules.
//
// An entry's identifier is the 16-bit checksum of its file name (NameChecksum), the one
// value that travels between players; no path ever comes from outside. The catalogue
// is built once (RefreshCatalogue on an empty one): every module is loaded once through
// the modules interface, and the cache is rewritten whenever the folder holds one.
//
// The cache is a 4-byte little-endian length and that many bytes of a binary field
// stream: "specversion" 22.0, "count" and per entry "fDate_hi", "fDate_lo" and
// "fFileChecksum". A length above kCacheSize, another version or a stream that ends
// early leaves the catalogue empty and the cache to be rewritten. The file keeps the
// read-only state it had. Main thread only.
#include "missions/records/MissionDescription.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class tFieldStream;

struct tMissionCatalogueEntry : tMissionDescription {
    uint64_t fDate = 0;
    uint16_t fFileChecksum = 0;
    int32_t fLastUsed = 0;
    bool fFound = false;
};

// What the catalogue asks of the mission-script manager.
class tCatalogueModules {
public:
    virtual ~tCatalogueModules() = default;
    // A bare ".scr" name of the scripts folder; 0 when loaded and accepted.
    virtual int32_t LoadScript(const std::string& fileName) = 0;
    // The loaded module's description; false when none is loaded.
    virtual bool GetScriptDescription(tMissionDescription& description) = 0;
    virtual void UnloadScript() = 0;
    // The voice-over's mission flag: whether the selected mission is of type 2.
    virtual void SetVoiceMission(bool) {}
};

class tMissionCatalogue {
public:
    static constexpr float kCacheVersion = 22.0f;
    static constexpr uint32_t kCacheSize = 200000;
    static constexpr const char* kCacheName = "scripts.lst";
    static constexpr int32_t kNoMission = 8;
    static constexpr std::array<const char*, 10> kRaceFirstMission = {"Vhl_1Errand.scr",
                                                                      "Dkv_1ExpeditionToEthrania.scr",
                                                                      "Svr_1FourFunerals.scr",
                                                                      "Pdv_1AColdQuietPlace.scr",
                                                                      "Vss_1Midwife.scr",
                                                                      "Rvh_1ASign.scr",
                                                                      "Vhl_1Errand.scr",
                                                                      "Dkv_1ExpeditionToEthrania.scr",
                                                                      "",
                                                                      ""};

    // folder: the scripts folder's path, without a trailing '/'.
    tMissionCatalogue(tCatalogueModules& modules, std::string folder);
    ~tMissionCatalogue();
    tMissionCatalogue(const tMissionCatalogue&) = delete;
    tMissionCatalogue& operator=(const tMissionCatalogue&) = delete;

    // Builds the catalogue when it is empty, else resets the schedule.
    void RefreshCatalogue();
    void Build();

    tMissionCatalogueEntry* Instance() const { return fSelected; }
    // The selected entry's mission type; kNoMission without one.
    int32_t GetMissionType() const;
    // Selects the entry (or nothing); a non-null one loads its module and takes its
    // description.
    void SelectMission(tMissionCatalogueEntry* entry);
    tMissionCatalogueEntry* SelectForRace(int32_t type, int32_t race, int32_t key);
    tMissionCatalogueEntry* SelectNext();
    tMissionCatalogueEntry* SelectNextForRace(int32_t race, int32_t type, const tMissionCatalogueEntry* after);
    // Selects without loading; the selected file name, null when none matches.
    const std::string* SelectByChecksum(uint16_t checksum);
    static uint16_t NameChecksum(std::string_view name);
    // The first entry of the title and type (type 0 also takes type 1); null when none.
    const std::string* FindFileByTitle(const std::string& title, int32_t type) const;
    const std::string* FindFileByTitle(const std::string& title) const;

    // Appends the entry of the file name (case ignored), or a null slot.
    void ScheduleMission(std::string_view fileName);
    tMissionCatalogueEntry* TakeScheduledMission();
    // The race's first mission, for races 0 to 9; other indexes do nothing.
    void SelectMedalTemplate(int32_t race);
    void AddPendingMission(std::string_view fileName);
    // Writes (mode without tFieldStream::kWrite reads) the schedule record: every
    // entry's file name and last use, then the schedule from the oldest. A read first
    // resets; false when the record ended early (what was read is kept).
    bool StreamSchedule(tFieldStream& stream, uint32_t mode);
    void ResetSchedule();

    int32_t Count() const { return int32_t(fEntries.size()); }
    const std::vector<std::unique_ptr<tMissionCatalogueEntry>>& Entries() const { return fEntries; }
    const std::vector<tMissionCatalogueEntry*>& Schedule() const { return fSchedule; }
    const std::vector<tMissionCatalogueEntry*>& Pending() const { return fPending; }
    const std::string& Folder() const { return fFolder; }
    std::string CachePath() const { return fFolder + "/" + kCacheName; }

private:
    void Clear();
    // Reads the cache's entries; false when it is missing, of another version or short.
    bool ReadCache(const std::string& path);
    void WriteCache(const std::string& path) const;
    tMissionCatalogueEntry* FindByFileName(std::string_view fileName) const;
    int32_t IndexOf(const tMissionCatalogueEntry* entry) const;

    tCatalogueModules& fModules;
    std::string fFolder;
    std::vector<std::unique_ptr<tMissionCatalogueEntry>> fEntries;
    tMissionCatalogueEntry* fSelected = nullptr;
    std::vector<tMissionCatalogueEntry*> fSchedule;
    std::vector<tMissionCatalogueEntry*> fPending;
};

// A mission's scenario id, the one that travels with a network game: the checksum of
// its script file name (letters of either case give the same id).
uint16_t MissionNameHash(std::string_view scriptFileName);
