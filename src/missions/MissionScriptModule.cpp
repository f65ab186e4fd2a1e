/*
 * Loads one mission script from a shared library, sets it up and passes the manager's calls on to
 * its script object. LoadScript drops any earlier module, settles the file name, opens the library
 * through LoadModule, then hands over the callbacks and asks for the description and the version
 * check. The forwarded calls test fLoaded and without it do nothing, or return false or 0. The
 * script sound, the preloaded models and the cycling cursor lie in the manager's context, so the
 * cursor outlasts a module object. The manager must outlive the module, whose destructor still
 * calls it.
 */
#include "missions/MissionScriptModule.h"

#include "common/DataStore/CRC32.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptContext.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string Lowered(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Names equal but for case fall back to byte order, so "A.scr" comes before "a.scr" and the two
// never count as equal. Without that, upper_bound in mNextInCycle would jump over the second one.
bool NameBefore(const std::string& a, const std::string& b)
{
    const std::string la = Lowered(a), lb = Lowered(b);
    return la != lb ? la < lb : a < b;
}

}  // namespace

uint32_t ScriptFileCRC(const std::string& path)
{
    return tCRC32().FileCRC(path, 0xFFFFFFFFu);
}

bool IsBareScriptName(const std::string& name)
{
    // More than four characters are needed, so ".scr" alone fails and the substr below cannot
    // start out of range. An embedded null would cut the path short in C file calls.
    if (name.size() <= 4 || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    return Lowered(name.substr(name.size() - 4)) == ".scr";
}

// fFolder reads the parameter, not fManager, because members are initialised in declaration order
// and fManager comes last.
tMissionScriptModule::tMissionScriptModule(tMissionScriptMgr& manager)
    : fFolder(manager.Context().ScriptFolder()),
      fManager(manager)
{
    mContext().fShipsLive = false;
    mContext().fScriptSound = -1;
}

tMissionScriptModule::~tMissionScriptModule()
{
    Unload();
}

tScriptContext& tMissionScriptModule::mContext() const
{
    return fManager.Context();
}

std::string tMissionScriptModule::mNextInCycle() const
{
    std::vector<nPlatform::tEntry> entries;
    if (!nPlatform::ListFolder(fFolder, entries))
        return {};
    std::vector<std::string> names;
    for (const nPlatform::tEntry& entry : entries) {
        if (!entry.fIsFolder && IsBareScriptName(entry.fName))
            names.push_back(entry.fName);
    }
    if (names.empty())
        return {};
    std::sort(names.begin(), names.end(), NameBefore);
    const std::string& cursor = mContext().fCycleCursor;
    if (!cursor.empty()) {
        // The cursor's file may be gone from the folder: upper_bound finds the first name after it
        // either way. With A.scr, b.scr and c.scr, a cursor of b.scr gives c.scr, and c.scr wraps
        // round to A.scr.
        const auto next = std::upper_bound(names.begin(), names.end(), cursor, NameBefore);
        if (next != names.end())
            return *next;
    }
    return names.front();
}

int32_t tMissionScriptModule::LoadScript(const std::string& name)
{
    Unload();
    fFileName = name;
    if (fFileName == kNextInCycle) {
        fFileName = mNextInCycle();
        if (fFileName.empty())
            return 1;
        // Moved on before the open, so a module that fails to load is passed over next time
        // instead of being picked again.
        mContext().fCycleCursor = fFileName;
    }
    if (!IsBareScriptName(fFileName) || fFolder.empty() || fFolder.front() != '/')
        return 1;
    // No separator is added, so the folder has to end in a slash.
    const std::string path = fFolder + fFileName;
    if (const int32_t opened = LoadModule(path); opened != 0)
        return opened;
    fLoaded = true;
    fFileCRC = ScriptFileCRC(path);
    {
        const tMissionScriptMgr::tCallGuard call(fManager);
        fScript->SetCreateShipCallback(&tMissionScriptMgr::CreateShipCallback);
        fScript->SetCommandCallback(&tMissionScriptMgr::ScriptCommandCallback);
        fScript->SetMessageCallback(&tMissionScriptMgr::InGameMessageCallback);
        fScript->SetQueryCallback(&tMissionScriptMgr::QueryCallback);
        fScript->SetRandomCallback(&tMissionScriptMgr::RandomCallback);
        fScript->Initialize();
    }
    if (!fManager.EnsureShipList()) {
        // The ship list cannot be read: nothing of this module can be started.
        Unload();
        return 1;
    }
    const tMissionDescription* description = nullptr;
    {
        const tMissionScriptMgr::tCallGuard call(fManager);
        description = fScript->GetDescription();
    }
    // Copied, so the description can still be read after Unload has closed the library. A null
    // from the script gives a default one.
    fDescription = description != nullptr ? *description : tMissionDescription();
    fDescription.fFileName = fFileName;
    bool accepted = false;
    {
        const tMissionScriptMgr::tCallGuard call(fManager);
        accepted = fScript->AcceptVersion(kScriptInterfaceVersion);
    }
    if (!accepted) {
        // Only the flag drops: the library stays open, with fScript set, until the next Unload.
        fLoaded = false;
        return 3;
    }
    return 0;
}

// Neither closes a module already held nor touches fLoaded; LoadScript calls Unload before it and
// sets the flag after it.
int32_t tMissionScriptModule::LoadModule(const std::string& path)
{
    nPlatform::tSharedLibrary library = nPlatform::OpenSharedLibrary(path);
    if (library == nullptr)
        return 1;
    // Held from here: a module without the entry is freed by the next unload.
    fModule = library;
    const auto entry = reinterpret_cast<tScriptEntry>(nPlatform::FindSharedSymbol(library, kScriptEntryName));
    if (entry == nullptr)
        return 2;
    {
        const tMissionScriptMgr::tCallGuard call(fManager);
        fScript = entry();
    }
    if (fScript == nullptr)
        return 2;
    return 0;
}

void tMissionScriptModule::Unload()
{
    if (fModule != nullptr) {
        // fScript dangles once the library is closed, so the calculation is cancelled before that
        // and the pointer cleared straight after.
        fManager.CancelSetupCalculation();
        nPlatform::CloseSharedLibrary(fModule);
        fModule = nullptr;
        fScript = nullptr;
        mContext().fScriptSound = -1;
        for (std::unique_ptr<tScriptModelHold>& model : mContext().fPreloadedModels)
            model.reset();
    }
    // Cleared even when no module is held. Name, checksum and description stay as the last load
    // left them.
    fLoaded = false;
    fBegun = false;
}

bool tMissionScriptModule::GetDescription(tMissionDescription& out) const
{
    if (!fLoaded)
        return false;
    out = fDescription;
    return true;
}

std::string tMissionScriptModule::BriefingPart(const std::string& text, bool firstPart)
{
    if (text.size() < 2 || text.front() != '>')
        return text;
    // The search starts at 2, so the first part has at least one character. For ">x<y<z" close is
    // 2: the first part is "x", the second "y<z".
    const std::size_t close = text.find('<', 2);
    if (close == std::string::npos)
        return text;
    return firstPart ? text.substr(1, close - 1) : text.substr(close + 1);
}

std::string tMissionScriptModule::GetBriefingText(bool firstPart, int32_t team, int32_t race) const
{
    // Checked before the race indexes fBriefings. fLoaded is not tested here, so a description
    // kept after Unload still answers.
    if (race < 0 || race >= tTeamSpec::kBriefingCount)
        return kNoBriefing;
    const tTeamSpec* spec = fDescription.GetTeam(team);
    if (spec == nullptr)
        return kNoBriefing;
    return BriefingPart(spec->fBriefings[race], firstPart);
}

void tMissionScriptModule::SetupMission(tMissionSetup* setup)
{
    if (!fLoaded)
        return;
    const tMissionScriptMgr::tCallGuard call(fManager);
    fScript->SetupMission(setup);
}

void tMissionScriptModule::BeginMission()
{
    if (!fLoaded)
        return;
    fBegun = true;
    const tMissionScriptMgr::tCallGuard call(fManager);
    fScript->BeginMission();
}

void tMissionScriptModule::StartBattle()
{
    if (!fLoaded)
        return;
    {
        const tMissionScriptMgr::tCallGuard call(fManager);
        fScript->StartBattle();
    }
    // Set once StartBattle has returned, so the script's own start code still runs with the flag
    // as it was.
    mContext().fShipsLive = true;
}

void tMissionScriptModule::BecameHost()
{
    if (!fLoaded)
        return;
    const tMissionScriptMgr::tCallGuard call(fManager);
    fScript->BecameHost();
}

bool tMissionScriptModule::AIShipCreated(int32_t owner, int32_t aiControl, int32_t shipId, int32_t word)
{
    if (!fLoaded)
        return false;
    const tMissionScriptMgr::tCallGuard call(fManager);
    return fScript->AIShipCreated(owner, aiControl, shipId, word);
}

void tMissionScriptModule::HandleEvent(tScriptInfo* event)
{
    if (!fLoaded)
        return;
    const tMissionScriptMgr::tCallGuard call(fManager);
    fScript->HandleEvent(event);
}

int32_t tMissionScriptModule::GetTeamRelation(int32_t a, int32_t b)
{
    if (!fLoaded)
        return 0;
    const tMissionScriptMgr::tCallGuard call(fManager);
    return fScript->GetTeamRelation(a, b);
}

void tMissionScriptModule::TeamDescriptionReceived(const tTeamDescription* team)
{
    if (!fLoaded)
        return;
    const tMissionScriptMgr::tCallGuard call(fManager);
    fScript->TeamDescriptionReceived(team);
}

void tMissionScriptModule::ShipDescriptionReceived(const tShipDescription* ship)
{
    if (!fLoaded)
        return;
    const tMissionScriptMgr::tCallGuard call(fManager);
    fScript->ShipDescriptionReceived(ship);
}
