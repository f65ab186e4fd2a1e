/*
 * Keeps what the mission matcher's procedures share: settings, loaded missions, campaign info and
 * time, and the source of random draws. The constructor loads the settings, and Init() uses their
 * scripts path to load the mission libraries the campaign lists, so the campaign info has to be
 * set before Init(). Most of the state is guarded by fLock, while the campaign info and the random
 * source each have a lock of their own. Prepared missions are later tied to the loaded ones by
 * title.
 */
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"

#include "common/DataStore/CRC32.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"
#include "missions/records/ScriptApi.h"
#include "platform/CrtRand.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/SharedLibrary.h"

#include <algorithm>
#include <bit>
#include <filesystem>

namespace {

// The same file gives another checksum with another start value, so both sides of a comparison
// must use this one.
constexpr uint32_t kChecksumStart = 0xFFFFFFFFu;

// The library open for the scope.
class tOpenLibrary {
public:
    explicit tOpenLibrary(const std::string& path) : fLibrary(nPlatform::OpenSharedLibrary(path)) {}
    ~tOpenLibrary()
    {
        if (fLibrary != nullptr)
            nPlatform::CloseSharedLibrary(fLibrary);
    }
    nPlatform::tSharedLibrary Get() const { return fLibrary; }

    // A copy would close the same library a second time.
    tOpenLibrary(const tOpenLibrary&) = delete;
    tOpenLibrary& operator=(const tOpenLibrary&) = delete;

private:
    nPlatform::tSharedLibrary fLibrary;
};

}  // namespace

tMissionMatcherCtlrS::tMissionMatcherCtlrS()
    : fLock(tThreadState::Instance()->GetValue()),
      fCampaignInfo(new tCampaignInfo),
      fRandom([] { return nPlatform::CrtRand(); })
{
    fSettings.Load();
}

tMissionMatcherCtlrS::~tMissionMatcherCtlrS()
{
    {
        // Taken and released at once: this waits for a thread that still holds the lock, and
        // leaves it free before the members are destroyed.
        tOptexLock lock(&fLock);
    }
    fCampaignInfo.Reset();
}

bool tMissionMatcherCtlrS::CheckIntegrity()
{
    tOptexLock lock(&fLock);
    return true;
}

// Holds fLock while LoadMissionSpecs() and AddMissionSpec() take it again on the same thread, so
// the lock must allow re-entry. An unknown mode is logged and replaced by kManyCharacter.
void tMissionMatcherCtlrS::Init(int32_t mode, tMissionMatcherRelayS* relay)
{
    tOptexLock lock(&fLock);
    fRelay = relay;
    LoadMissionSpecs(fSettings.GetScriptsPath());
    if (mode == kOneCharacter || mode == kFewCharacters || mode == kManyCharacter) {
        fStartupMode = mode;
    } else {
        nLog::ErrorStream << "Undefined Startup Mode requested for the MissionMatcherCtlrS::Init() setting mode to "
                             "fSimState = eManyCharacter."
                          << nLog::EndMessage;
        fStartupMode = kManyCharacter;
    }
    nLog::InfoStream << "Mission Matcher Ctrl Initialized" << nLog::EndMessage;
}

// The path is a folder followed by a file name prefix: "Scripts/Met_" means the files in Scripts
// that start with Met_. The result is true even if there is no separator or the folder can't be
// listed, so it doesn't tell whether a mission was loaded.
bool tMissionMatcherCtlrS::LoadMissionSpecs(std::string scriptsPath)
{
    tOptexLock lock(&fLock);
    const size_t separator = scriptsPath.find_last_of("\\/");
    if (separator == std::string::npos)
        return true;
    const std::string prefix = scriptsPath.substr(separator + 1);
    const std::string folder = nPlatform::ResolveFileName(nPlatform::ToSlashes(scriptsPath.substr(0, separator + 1)),
                                                          std::filesystem::current_path().string());
    std::vector<nPlatform::tEntry> entries;
    if (!nPlatform::ListFolder(folder, entries))
        return true;
    // Fixes the load order whatever order the folder listing has; of two missions with the same
    // title, ResolveMissionSpecs() finds the one loaded first.
    std::sort(entries.begin(), entries.end(),
              [](const nPlatform::tEntry& a, const nPlatform::tEntry& b) { return a.fName < b.fName; });
    const std::string_view suffix = kScriptSuffix;
    for (const nPlatform::tEntry& entry : entries) {
        const std::string& name = entry.fName;
        // The length test stops prefix and suffix from overlapping: with prefix "ab" and suffix
        // "b.so", the name "ab.so" would pass both other tests.
        if (entry.fIsFolder || name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        LoadMissionSpec(folder + "/" + name, name);
    }
    return true;
}

// A file that fails one of the checks is passed over without a message, and loading goes on with
// the next.
void tMissionMatcherCtlrS::LoadMissionSpec(const std::string& path, const std::string& name)
{
    uint64_t size = 0;
    int64_t seconds = 0;
    // Only regular files (a link is followed to one).
    if (!nPlatform::FileSizeAndTime(path, size, seconds))
        return;
    const tOpenLibrary library(path);
    if (library.Get() == nullptr)
        return;
    const auto entry =
        reinterpret_cast<tMissionSpecEntry>(nPlatform::FindSharedSymbol(library.Get(), kMissionSpecEntryName));
    if (entry == nullptr)
        return;
    const tMissionDescription* description = entry(kScriptInterfaceVersion);
    // The first word must repeat the interface version before other fields are read, since a
    // library built for another version may lay them out differently.
    if (description == nullptr || description->fFirstWord != std::bit_cast<int32_t>(kScriptInterfaceVersion))
        return;
    if (description->fMissionType != 0 && description->fMissionType != 1)
        return;
    {
        // Only file names in the campaign's mission list are accepted, compared exactly. The block
        // releases the campaign info before the file is read for its checksum.
        const tLockedPtrGuard<tCampaignInfo> info = fCampaignInfo.LockAndGetPointer();
        const std::vector<std::string>& listed = info->GetMissionList();
        if (std::find(listed.begin(), listed.end(), name) == listed.end())
            return;
    }
    // Copied while the library is still open, because the description belongs to it and the
    // library is closed on return.
    tMissionDescription copy = *description;
    copy.fFileName = name;
    AddMissionSpec(copy, tCRC32().FileCRC(path, kChecksumStart));
}

void tMissionMatcherCtlrS::AddMissionSpec(const tMissionDescription& description, uint32_t checksum)
{
    tOptexLock lock(&fLock);
    tLoadedMission& loaded = fMissions.emplace_back();
    loaded.fDescription = description;
    loaded.fChecksum = checksum;
}

// The lock covers only the taking of the reference; callers read through it afterwards, so the
// settings must not change while they do.
const tMissionMatcherSettings& tMissionMatcherCtlrS::GetSettings()
{
    tOptexLock lock(&fLock);
    return fSettings;
}

int32_t tMissionMatcherCtlrS::GetStartupMode()
{
    tOptexLock lock(&fLock);
    return fStartupMode;
}

tMissionMatcherRelayS* tMissionMatcherCtlrS::GetRelay()
{
    tOptexLock lock(&fLock);
    return fRelay;
}

// Takes fLock first and the campaign info's lock second, the order that loading under Init() also
// follows.
void tMissionMatcherCtlrS::SetCampaignInfo(const tCampaignInfo& info)
{
    tOptexLock lock(&fLock);
    *fCampaignInfo.LockAndGetPointer() = info;
}

// The campaign info stays locked for as long as the caller keeps the guard. Keep it briefly, and
// call nothing that takes fLock meanwhile, since that would reverse the lock order.
tLockedPtrGuard<tCampaignInfo> tMissionMatcherCtlrS::GetCampaignInfo()
{
    return fCampaignInfo.LockAndGetPointer();
}

void tMissionMatcherCtlrS::SetCurrentTime(const tCurrentTime& time)
{
    tOptexLock lock(&fLock);
    fCurrentTime = time;
}

tCurrentTime tMissionMatcherCtlrS::GetCurrentTime()
{
    tOptexLock lock(&fLock);
    return fCurrentTime;
}

void tMissionMatcherCtlrS::GetMissionInfos(std::vector<tMissionProfile::tMissionInfo>& infos)
{
    tOptexLock lock(&fLock);
    infos.clear();
    for (const tLoadedMission& loaded : fMissions)
        infos.emplace_back(loaded.fDescription);
}

// Each profile gets a pointer to the description inside fMissions, so that entry must stay in
// place while the prepared missions are in use. An unknown title throws at once, with the profiles
// before it already resolved.
void tMissionMatcherCtlrS::ResolveMissionSpecs(tPreparedMissions& prepared) const
{
    for (tMissionProfile& profile : prepared.GetMissionProfiles()) {
        const auto found = std::find_if(fMissions.begin(), fMissions.end(), [&](const tLoadedMission& loaded) {
            return loaded.fDescription.fTitle == profile.fInfo.fName;
        });
        if (found == fMissions.end()) {
            nLog::ErrorStream << "Unknown mission loaded in tMissionProfiles (" << profile.fInfo.fName << ")"
                              << nLog::EndMessage;
            throw nException::tBaseException("a mission profile names no loaded mission", QV_SOURCE_FILE, __LINE__);
        }
        profile.fInfo.SetSpecification(&found->fDescription);
    }
}

// Uses its own lock, so draws from several threads are made one at a time without waiting for
// fLock.
int32_t tMissionMatcherCtlrS::Random()
{
    std::scoped_lock lock(fRandomLock);
    return fRandom();
}

void tMissionMatcherCtlrS::SetRandom(tRandom random)
{
    std::scoped_lock lock(fRandomLock);
    fRandom = std::move(random);
}
