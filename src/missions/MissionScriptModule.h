#pragma once
// The holder of one loaded mission-script module: opens "name.scr" from the machine's
// scripts folder (absolute path, bare names only), takes the script object from its
// ScriptEntry, hands it the manager's five callbacks, asks for its description and its
// acceptance of interface version 22.0, and forwards the manager's calls to its slots.
// Load results: 0 loaded and accepted; 1 the module could not be opened (or cycling
// found none, the name is not a bare .scr name, or the ship list could not be read); 2
// no ScriptEntry; 3 the version was refused. A module that failed stays open until the
// next unload. "NextInCycle" takes the module after the last one cycled, in name order
// with case ignored, and starts again after the last. The script object belongs to the
// module and is never deleted. Main thread only.
#include "missions/records/MissionDescription.h"
#include "missions/records/ScriptApi.h"
#include "platform/SharedLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

class tMissionScriptMgr;
struct tScriptContext;

class tMissionScriptModule {
public:
    static constexpr const char* kNextInCycle = "NextInCycle";
    static constexpr const char* kNoBriefing = "There is no briefing.";

    explicit tMissionScriptModule(tMissionScriptMgr& manager);
    ~tMissionScriptModule();
    tMissionScriptModule(const tMissionScriptModule&) = delete;
    tMissionScriptModule& operator=(const tMissionScriptModule&) = delete;

    int32_t LoadScript(const std::string& name);
    // path: absolute.
    int32_t LoadModule(const std::string& path);
    void Unload();

    bool GetDescription(tMissionDescription& out) const;
    uint32_t GetFileCRC() const { return fFileCRC; }
    // The briefing of a team for a race (0 to 9), unexpanded: with firstPart the text
    // between a leading ">" and the first "<" after it, else the text after that "<"; a
    // text without that form whole. "There is no briefing." for a race outside 0 to 9 or
    // a description without team specs.
    std::string GetBriefingText(bool firstPart, int32_t team, int32_t race) const;
    // The ">first<second" form of a briefing.
    static std::string BriefingPart(const std::string& text, bool firstPart);

    void SetupMission(tMissionSetup* setup);
    void BeginMission();
    void StartBattle();
    void BecameHost();
    bool AIShipCreated(int32_t owner, int32_t aiControl, int32_t shipId, int32_t word);
    void HandleEvent(tScriptInfo* event);
    int32_t GetTeamRelation(int32_t a, int32_t b);
    void TeamDescriptionReceived(const tTeamDescription* team);
    void ShipDescriptionReceived(const tShipDescription* ship);

    bool IsLoaded() const { return fLoaded; }
    bool IsBegun() const { return fBegun; }
    bool HoldsModule() const { return fModule != nullptr; }
    const std::string& FileName() const { return fFileName; }
    const std::string& Folder() const { return fFolder; }
    const tMissionDescription& Description() const { return fDescription; }

private:
    // The next module after the context's cursor, or empty when the folder holds none.
    std::string mNextInCycle() const;
    tScriptContext& mContext() const;

    tMissionScriptObject* fScript = nullptr;
    nPlatform::tSharedLibrary fModule = nullptr;
    std::string fFolder;
    std::string fFileName;
    bool fLoaded = false;
    tMissionDescription fDescription;
    bool fBegun = false;
    uint32_t fFileCRC = 0;
    tMissionScriptMgr& fManager;
};

// The checksum of a module file: CRC-32 from 0xFFFFFFFF without a final XOR; 0 when the
// file cannot be read.
uint32_t ScriptFileCRC(const std::string& path);

// A bare module name: no folder, not empty, ending in ".scr" (case ignored).
bool IsBareScriptName(const std::string& name);
