#pragma once
// The map server's state: the hex grid (row by row, the hex at column c, row r at index
// r x width + c), the empires present, the class tables of the map file, the bases and
// planets per empire, the characters' last hexes, the economic standing and the
// political tension of the empires, the queues of computer characters to create and to
// remove, and the campaign information. The relay makes one and owns it; every
// procedure works through these operations.
//
// Empires are the race ids 0 to 16 (15 neutral; 16 follows it and no name gives it):
// every per-empire table has 17 slots. A hex, a cell index or a class index outside
// its grid or table is dropped or left unset with a line on the error log.
//
// Random draws (start hexes of the Marauth and the monsters, the random nearest base
// and hex near an empire, the heartbeat's news chance, the computer fleets'
// destinations, and the census and battle search of the turn's procedures) come from
// one seam, the C runtime generator of the calling thread unless a test puts another.
//
// Heartbeat: FinishInit starts a 1000 ms heartbeat timer whose thread runs
// OnHeartbeat. A beat runs under the timers' table lock and takes fLock, so the timer
// is started, asked and stopped outside fLock; the destructor stops it first, so that a
// running beat ends before anything goes.
//
// News is published with ReportNewsStory: empire news (category 1), urgency 3, kept 3,
// in the channel's colour.
//
// Locks: fLock (recursive) guards every field and is held by every operation but
// ParseRaceName, StartingTension, IsHeartbeatRunning and GetEmpireFullName (which reads
// the settings alone); the settings' lock is always taken inside it. The economic
// status list and the campaign information are behind locked pointers of their own,
// taken inside fLock when the controller uses them; a caller holding one of them never
// asks for fLock. The seam has a mutex of its own, taken last.
#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/Servers/Map/MapNewsStories.h"
#include "Meta/Servers/Map/MapSettings.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/MapValues.h"
#include "common/Database/ID.h"
#include "common/Thread/Callback.h"
#include "common/Thread/LockedPtr.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class tHeartbeatTimer;
class tRelay;

class tMapCtlrS {
public:
    static constexpr uint32_t kEmpireCount = 17;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int32_t kNoEmpire = -2;
    static constexpr int32_t kMarauth = 8;
    static constexpr int32_t kMonster = 9;
    static constexpr int32_t kNeutral = 15;
    // The class tables' lengths: the bit widths of 0x4000001, 0x1001 and 0x21.
    static constexpr uint32_t kTerrainClasses = 27;
    static constexpr uint32_t kPlanetClasses = 13;
    static constexpr uint32_t kBaseClasses = 6;
    static constexpr uint32_t kHeartbeatMs = 1000;
    static constexpr uint8_t kEmpireNews = 1;
    static constexpr uint8_t kEconomyUrgency = 3;
    static constexpr uint8_t kEconomyPersistence = 3;
    // The procedures this controller asks for: the character server's creation and
    // removal of computer characters, the map relay's random news.
    static constexpr uint32_t kCreateAICharacters = 4;
    static constexpr uint32_t kKillCharacters = 11;
    static constexpr uint32_t kRandomNews = 27;
    static constexpr const char* kMysteryEmpire = "Mystery Empire";
    static constexpr const char* kSpaceMonster = "Space Monster";

    using tRandom = std::function<int32_t()>;
    using tEconomicStatusList = std::vector<tEmpireEconomicStatus>;

    struct tEmpireBase {
        tHexPoint fPosition;
        uint32_t fBaseType = 0;
        uint32_t fPlanetType = 0;
        uint32_t fEmpire = 0;
    };

    // Takes the switch and the character server's address (the address book must be
    // set up) and reads the settings. The relay is not owned; null makes a controller
    // that FinishInit publishes nothing for.
    explicit tMapCtlrS(tRelay* relay);
    virtual ~tMapCtlrS();

    bool IsInitFinished();
    // Sets init finished, publishes the relay and starts the heartbeat.
    void FinishInit();
    bool IsHeartbeatRunning();
    tMapSettings* GetSettings() { return &fSettings; }
    void ProcessMap();

    // Random draws: 0 to 32767 from the seam.
    int32_t Random();
    void SetRandom(tRandom random);

    // Map loading. LoadMap throws nException::tInitFailed for a file that cannot be
    // opened, the grid and the tables unchanged.
    void LoadMap(const std::string& path);
    bool ReadMapFile();
    std::string GetMapFileName();
    // The empire of a race name; another text is reported and gives kNoEmpire.
    static int32_t ParseRaceName(const std::string& name);
    void SetMapSize(uint32_t width, uint32_t height);
    void SetHexes(const std::vector<tMetaMapHex>& hexes);
    // The region empires table (slot i, kNone when unset).
    std::vector<uint32_t> GetRegionEmpires();
    uint32_t GetTerrainClass(uint32_t index);
    uint32_t GetPlanetClass(uint32_t index);
    uint32_t GetBaseClass(uint32_t index);

    // The grid.
    uint32_t GetWidth();
    uint32_t GetHeight();
    uint32_t GetHexCount();
    // Outside the grid the first hex; a default hex for an empty grid.
    tMetaMapHex GetHex(int32_t column, int32_t row);
    tMetaMapHex GetHexAtPoint(const tHexPoint& point);
    std::vector<tMetaMapHex> GetHexes();
    // Calls visit with the width, the height and the hexes in grid order under the lock,
    // without copying them.
    void VisitHexes(const std::function<void(uint32_t, uint32_t, const std::vector<tMetaMapHex>&)>& visit);
    // Replaces the hex at its position; outside the grid reported and dropped. True
    // when replaced.
    bool UpdateHex(const tMetaMapHex& hex);
    bool IsOnMap(const tHexPoint& point);
    bool IsEmpirePresent(uint32_t empire);
    uint32_t CountEmpireNeighbours(uint32_t empire, const tMetaMapHex& hex);

    // Placement of characters.
    tHexPoint GetStartLocation(int32_t empire);
    bool FindBestEmpireHex(int32_t empire, tHexPoint& position);
    void RebuildEmpireBasePositions();
    std::vector<tHexPoint> GetEmpireBasePositions(uint32_t empire);
    bool FindNearestEmpireBase(int32_t empire, tHexPoint& position);
    tHexPoint GetRandomHexNearEmpire(int32_t empire);
    void CharacterLoggedOn(tServCharacter& character, bool forceStart);
    void FixCharacterLocation(tServCharacter& character);
    void SetCharacterLocation(const nDatabase::tID& character, int32_t column, int32_t row);
    // The last hex recorded for the character; false when none is.
    bool GetCharacterLocation(const nDatabase::tID& character, tHexPoint& location);

    // Bases and distances.
    void BuildBaseList();
    std::vector<tEmpireBase> GetBaseList();
    std::vector<tDistanceToEmpireBase> GetDistancesToEmpireBases(const tHexPoint& position);

    // Computer characters.
    void QueueAICreations(const std::vector<tAICharacterParameters>& parameters, bool replace);
    void QueueAIRemovals(const std::vector<nDatabase::tID>& characters);
    void CreateQueuedAIs(uint32_t limit);
    void RemoveQueuedAIs(uint32_t limit);
    size_t GetAICreationQueueLength();
    size_t GetAIRemovalQueueLength();
    // The removal allowance shared by every controller of the process (starts at 1)
    // and the queue length the last removal found (starts at 0).
    static uint32_t GetRemovalAllowance();
    static void ResetRemovalAllowance(uint32_t allowance = 1);
    void SetHumanLocations(const std::vector<tHexPoint>& locations);
    std::vector<tHexPoint> GetHumanLocations();
    // Whether computer characters of the race may be asked for: the ship server makes
    // their ships from the campaign ship table ("Assets/Files/ShipSpecs"), read when
    // the controller is made, and a race without rows there gets none. Without the
    // setting every race may.
    bool HasShipsOfRace(int32_t race);
    // The hex a computer fleet of the empire moves to from the current one: a
    // neighbour on the map, the best scored one on a draw up to 60 of 100, else the one
    // a second draw picks. Without a neighbour on the map the fleet stays, no draw.
    tHexPoint ChooseAIDestination(int32_t empire, const tHexPoint& current);

    // One beat: the queued creations and removals, and at every random news interval
    // the chance of a random story (message 27 to the map relay).
    void OnHeartbeat(uint32_t userValue);
    uint32_t GetHeartbeatCount();

    // State handed over by the start-up and read by others.
    void SetPoliticalTensionMatrix(const tPoliticalTensionMatrix& matrix);
    // Every ratio of a row its tension over the row's greatest, 0.0 in a row without a
    // tension above 0.
    static void SetTensionRatios(tPoliticalTensionMatrix& matrix);
    tPoliticalTensionMatrix GetPoliticalTensionMatrix();
    void SetCampaignInfo(const tCampaignInfo& info);
    tLockedPtrGuard<tCampaignInfo> GetCampaignInfo();
    tLockedPtrGuard<tEconomicStatusList> GetEconomicStatusList();

    // Economy and politics.
    void InitPoliticalTension();
    void InitEmpireEconomicStatus();
    void UpdateEmpireEconomicStatus();
    void ReportEconomy();
    void ReportPolitics(float low, float high);
    bool IsEconomicReportDue(const tCurrentTime& time);
    std::string GetEmpireFullName(int32_t empire);
    // The value paired with the first of the empires (parsed race names) that is the
    // other empire; 400 when none is.
    static int32_t StartingTension(const std::vector<int32_t>& empires, const std::vector<int32_t>& values,
                                   int32_t other);
    const tMapNewsStories& GetNewsStories() const { return fNewsStories; }

    tMapCtlrS(const tMapCtlrS&) = delete;
    tMapCtlrS& operator=(const tMapCtlrS&) = delete;

private:
    // Under fLock.
    void SetStartingTensions(tPoliticalTensionMatrix::tPoliticalTensionVector& vector);
    // The index of a position, -1 outside the grid.
    int64_t IndexOf(int64_t column, int64_t row) const;
    void Publish(const tIdiom& story) const;
    tHexPoint RandomHex();
    // The races of the campaign ship table's rows; none without the setting.
    static std::optional<std::set<int32_t>> ReadRacesWithShips();

    tOptex fLock;
    bool fInitFinished = false;
    std::vector<tMetaMapHex> fHexes;
    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    std::string fMapFileName;
    std::array<uint32_t, kEmpireCount> fRegionEmpires;
    std::array<uint32_t, kTerrainClasses> fTerrainClasses;
    std::array<uint32_t, kPlanetClasses> fPlanetClasses;
    std::array<uint32_t, kBaseClasses> fBaseClasses;
    tRelay* fRelay;
    std::map<uint32_t, tHexPoint> fCharacterLocations;
    std::vector<tEmpireBase> fBaseList;
    tMapSettings fSettings;
    tMapNewsStories fNewsStories;
    tPoliticalTensionMatrix fTensionMatrix;
    tLockedPtr<tEconomicStatusList> fEconomicStatus;
    std::unique_ptr<tHeartbeatTimer> fHeartbeatTimer;
    std::unique_ptr<tMemberCallback<tMapCtlrS, uint32_t>> fHeartbeatCallback;
    tLockedPtr<tCampaignInfo> fCampaignInfo;
    tRefPtr<nSwitch::tAddress> fCharacterRelay;
    std::vector<tAICharacterParameters> fAICreations;
    std::vector<nDatabase::tID> fAIRemovals;
    uint32_t fHeartbeatCount = 0;
    uint32_t fReportCount = 0;
    int32_t fLastReportYear = 0;
    uint32_t fRandomNewsInterval = 0;
    uint32_t fRandomNewsChance = 0;
    uint32_t fEconomicReportInterval = 0;
    bool fFirstReport = true;
    bool fFirstEconomicUpdate = true;
    std::array<std::vector<tHexPoint>, kEmpireCount> fEmpireBasePositions;
    std::vector<tHexPoint> fHumanLocations;
    std::optional<std::set<int32_t>> fRacesWithShips;
    std::mutex fRandomLock;
    tRandom fRandom;
};
