// tWonLogon's set-up: the campaign servers' listing, the version check, the firewall test
// and the messages of the day.
#include "Meta/Servers/Values/VQXThreadState.h"
#include "Meta/WON/WonLogon.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "online/WONAPI/DetectFirewallOp.h"
#include "online/WONAPI/GetDirOp.h"
#include "online/WONAPI/GetMOTDOp.h"
#include "online/WONAPI/VersionOps.h"

#include <algorithm>
#include <exception>
#include <mutex>

// Shared by the log-on and its completions through a shared_ptr, so it outlives the object while
// an operation still holds its completion. fMutex guards fOwner and is held for the whole member
// call. fOwner is null once the destructor has begun.
struct tWonLogon::tGate {
    std::mutex fMutex;
    tWonLogon* fOwner = nullptr;
};

namespace {

// The completion of one of the log-on's operations: runs the member under the gate,
// nothing once the object is gone.
class tLogonCompletion : public WONAPI::OpCompletionBase {
public:
    using tMember = void (tWonLogon::*)(const WONAPI::AsyncOpPtr&);

    tLogonCompletion(std::shared_ptr<tWonLogon::tGate> gate, tMember member) : fGate(std::move(gate)), fMember(member)
    {
    }
    void Complete(WONAPI::AsyncOpPtr op) override;

private:
    std::shared_ptr<tWonLogon::tGate> fGate;
    tMember fMember;
};

// The record's bytes as written by the listener: version byte and class check word, read
// and compared.
constexpr uint32_t kRecordInputFlags =
    nDataStore::tInput::kReadClassCRC | nDataStore::tInput::kCompareClassCRC | nDataStore::tInput::kReadVersion;

// The ports tried without the central switch's.
constexpr uint32_t kFirstGamePort = 2300;
constexpr uint32_t kLastGamePort = 2309;
constexpr uint32_t kLobbyPort = 47624;

// Versions compare by their dot-separated numbers ("2.6.10.0" is newer than "2.6.6.0");
// texts that are not such numbers compare byte by byte.
int CompareVersions(const std::string& left, const std::string& right)
{
    // Only digits and dots count as numbers. An empty text does not, so it goes to the byte
    // comparison.
    const auto numeric = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
    };
    if (!numeric(left) || !numeric(right))
        return WONAPI::VersionBaseOp::CompareBytes(left, right);
    size_t l = 0;
    size_t r = 0;
    // Runs until both texts are used up. The shorter one then gives empty components, so "2.6" and
    // "2.6.0" compare equal.
    while (l < left.size() || r < right.size()) {
        const auto component = [](const std::string& text, size_t& at) {
            const size_t end = std::min(text.find('.', at), text.size());
            // Leading zeros do not count; a longer number is the greater one.
            std::string digits = text.substr(at, end - at);
            // An all-zero component becomes empty, the same as a missing one. When no non-zero
            // digit is found, find_first_not_of gives npos, and the min turns that into the whole
            // length.
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
            // Steps past the dot, or stays at the end of the text, where the next call reads an
            // empty component.
            at = end < text.size() ? end + 1 : end;
            return digits;
        };
        const std::string a = component(left, l);
        const std::string b = component(right, r);
        // With leading zeros gone, length decides first: "10" beats "6" though '1' sorts before
        // '6'. Nothing is converted to an integer, so a long component cannot overflow.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

}  // namespace

void tLogonCompletion::Complete(WONAPI::AsyncOpPtr op)
{
    // Held until the member returns, so the destructor cannot pass its own lock while a member
    // still uses the object. The members take fLock inside it: the order is gate first, then
    // fLock. The mutex is not recursive, so no member run from here may destroy the log-on on this
    // thread.
    std::lock_guard<std::mutex> gate(fGate->fMutex);
    if (fGate->fOwner == nullptr)
        return;
    try {
        (fGate->fOwner->*fMember)(op);
    } catch (const std::exception& fault) {
        // A reply shorter than its reader needs: dropped, the library's thread goes on.
        nLog::GeneralStream << nLog::Warning << "Message dropped: " << fault.what() << nLog::EndMessage;
    }
}

tWonLogon::tWonLogon()
    : fLock(tVQXThreadState::Instance()->GetValue()),
      fGate(std::make_shared<tGate>()),
      fFirewallServers(new WONAPI::ServerContext),
      fDirectoryServers(new WONAPI::ServerContext)
{
    fGate->fOwner = this;
}

tWonLogon::~tWonLogon()
{
    {
        // A completion running now ends first; later ones find no owner.
        std::lock_guard<std::mutex> gate(fGate->fMutex);
        // Must come before anything else is torn down: from here on a late completion returns
        // without touching the object.
        fGate->fOwner = nullptr;
    }
    Stop();
    tOptexLock lock(&fLock);
    fPresence.reset();
}

WONAPI::OpCompletionPtr tWonLogon::Completion(void (tWonLogon::*member)(const WONAPI::AsyncOpPtr&))
{
    // Each completion holds a share of the gate, not a pointer to the log-on, so an operation may
    // finish after the log-on is gone.
    return WONAPI::OpCompletionPtr(new tLogonCompletion(fGate, member));
}

void tWonLogon::Stop()
{
    tOptexLock lock(&fLock);
}

void tWonLogon::ReadDirectorySettings()
{
    tServerSettings* settings = tServerSettings::Instance();
    std::string path;
    // Without the setting, fServerPath keeps the value it had.
    if (settings->GetString(kServerPathSetting, &path))
        fServerPath = WONAPI::StringToWString(path);
    std::vector<std::string> servers;
    settings->GetStringValues(kDirectoryServersSetting, &servers);
    // A new context in place of the old one, so the addresses do not pile up when the set-up runs
    // again.
    fDirectoryServers = WONAPI::SmartPtr<WONAPI::ServerContext>(new WONAPI::ServerContext);
    for (const std::string& server : servers)
        fDirectoryServers->AddAddress(WONAPI::NetAddress(server));
}

// Sends the set-up's requests and returns without waiting. Their completions end the pending
// state, through CheckSetupComplete or Fail. fLock is held throughout, so a completion on another
// thread waits until every request of this run has been started and marked pending. After a
// failure it may be called again; after success it does nothing.
void tWonLogon::Start(bool checkVersion, bool serverPorts)
{
    tOptexLock lock(&fLock);
    if (fSetupState.Get() == WONAPI::WS_Success)
        return;
    fSetupState.Set(WONAPI::WS_Pending);
    // Also the index of the next port to test, so it must go back to 0 together with the refilled
    // list.
    fFirewallSuccessCount = 0;
    // Comes before the requests: the listing, the firewall lookup and the version check are all
    // built with fDirectoryServers.
    ReadDirectorySettings();
    // Emptied first: a set-up run again tests each port once.
    fFirewallPortCheck.clear();
    // A server without the central port setting falls back to the same ports as a client.
    if (serverPorts && tServerSettings::Instance()->Exists(kCentralPortSetting)) {
        int32_t port = 0;
        tServerSettings::Instance()->GetInt(kCentralPortSetting, &port);
        fFirewallPortCheck.push_back(static_cast<uint32_t>(port));
    } else {
        // Both ends included: 2300 to 2309 gives ten ports, and the lobby port makes eleven.
        for (uint32_t port = kFirstGamePort; port <= kLastGamePort; ++port)
            fFirewallPortCheck.push_back(port);
        fFirewallPortCheck.push_back(kLobbyPort);
    }
    // Needs the port list filled, since an empty list counts as a passed test.
    StartFirewallCheck();
    RequestServerList();
    if (checkVersion)
        StartVersionCheck();
}

// The lock covers only the taking of the address. The pointer is good as long as the log-on lives,
// so callers must not keep it past a reset of the instance.
const tWonLogon::tStatus* tWonLogon::SetupComplete()
{
    tOptexLock lock(&fLock);
    return &fSetupState;
}

WONAPI::WONStatus tWonLogon::GetSetupState()
{
    tOptexLock lock(&fLock);
    return fSetupState.Get();
}

// Called with fLock held. The failure stands for the rest of the run: CheckSetupComplete leaves
// any state but pending alone, so a part that succeeds later cannot turn it into success. A second
// failure replaces the status of the first.
void tWonLogon::Fail(WONAPI::WONStatus status)
{
    fSetupState.Set(status);
}

// Called with fLock held, by each completion that finishes its part. The answers may come in any
// order; the one that completes the set finds all parts successful and ends the pending state. If
// the listing is in but ports are still being tested, it returns and the last port's result calls
// it again.
void tWonLogon::CheckSetupComplete()
{
    if (fSetupState.Get() != WONAPI::WS_Pending)
        return;
    if (fServerListStatus.Get() != WONAPI::WS_Success || fFirewallTestStatus.Get() != WONAPI::WS_Success ||
        fFirewallLookupStatus.Get() != WONAPI::WS_Success)
        return;
    // The version counts only when its check was asked for; otherwise its status would hold the
    // set-up back for good.
    if (fVersionCheckRequested && fVersionStatus.Get() != WONAPI::WS_Success)
        return;
    fSetupState.Set(WONAPI::WS_Success);
}

// Start calls this with fLock already held, so it relies on the lock letting its holder in again.
const tWonLogon::tStatus* tWonLogon::RequestServerList()
{
    tOptexLock lock(&fLock);
    // Emptied at once: until the answer comes, and after a failed request, GetServerList gives an
    // empty list and not the old one.
    fServers.clear();
    fServerListStatus.Set(WONAPI::WS_Pending);
    WONAPI::SmartPtr<WONAPI::GetDirOp> list(new WONAPI::GetDirOp(fDirectoryServers));
    list->SetPath(fServerPath);
    list->SetFlags(kServerListFlags);
    list->SetCompletion(Completion(&tWonLogon::OnServerList));
    list->RunAsync(kRequestTimeoutMs);
    return &fServerListStatus;
}

// Turns directory entities into entries, newest first. Entities that are no services, or that
// carry no campaign record, are passed over without a log line; a record that does not read is
// logged and left out.
std::vector<tWonLogon::tServerEntry> tWonLogon::ReadServerList(const WONAPI::DirEntityList& entities)
{
    // The class name of a campaign record is the data type it is listed under.
    const std::string recordType = tCampaignInfo().GetClassName();
    std::vector<tServerEntry> servers;
    for (const WONAPI::DirEntityPtr& entity : entities) {
        if (!entity || !entity->IsService())
            continue;
        // An entity may carry several data objects; the first of the record's type is used,
        // wherever it stands.
        const auto object =
            std::find_if(entity->fDataObjects.begin(), entity->fDataObjects.end(),
                         [&](const WONAPI::DirDataObject& each) { return each.fDataType == recordType; });
        if (object == entity->fDataObjects.end())
            continue;
        tServerEntry entry;
        entry.fAddress = entity->GetNetAddress();
        entry.fTime.SetTime(static_cast<int32_t>(entity->fTime));
        try {
            nDataStore::tBuffer bytes;
            if (object->fData)
                bytes.Append(object->fData->data(), object->fData->length());
            nDataStore::tInput input(&bytes);
            // Set before the read, so that the check word is compared and a record of another
            // layout is refused, not misread.
            input.SetFlags(kRecordInputFlags, true);
            nDataStore::ReadStreamable(input, entry.fCampaignInfo);
        } catch (const std::exception&) {
            nLog::GeneralStream << nLog::Warning << "Campaign listing " << WONAPI::WStringToString(entity->fName)
                                << " left out: its record does not read" << nLog::EndMessage;
            // The catch sits inside the loop, so one bad record costs its own entry and not the
            // whole listing.
            continue;
        }
        // Cleared before the entry joins the list, so neither GetServerList nor GetServerInfo can
        // hand out a listed password.
        entry.fCampaignInfo.ClearServerPassword();
        servers.push_back(std::move(entry));
    }
    // Newest first; of the same time, in listing order.
    std::stable_sort(servers.begin(), servers.end(),
                     [](const tServerEntry& left, const tServerEntry& right) { return right.fTime < left.fTime; });
    return servers;
}

void tWonLogon::OnServerList(const WONAPI::AsyncOpPtr& op)
{
    tOptexLock lock(&fLock);
    fServerListStatus.Set(op->GetStatus());
    if (!op->Succeeded()) {
        Fail(op->GetStatus());
        return;
    }
    // The cast holds because this member is the completion of a GetDirOp only; giving it to
    // another kind of operation would break it.
    fServers = ReadServerList(static_cast<const WONAPI::GetDirOp&>(*op).GetDirEntityList());
    CheckSetupComplete();
}

std::vector<tWonLogon::tServerEntry> tWonLogon::GetServerList()
{
    tOptexLock lock(&fLock);
    // Returns a copy, so a later request does not change the list a caller is walking through.
    return fServers;
}

bool tWonLogon::GetServerInfo(const std::string& name, tServerEntry* entry)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT(entry != nullptr, "serverInfo != NULL");
    if (entry == nullptr)
        return false;
    // The list is newest first, so the first match is the newest campaign of that name. With no
    // match the caller's entry is left untouched.
    for (const tServerEntry& each : fServers) {
        if (each.fCampaignInfo.GetCampaignName() == name) {
            *entry = each;
            return true;
        }
    }
    return false;
}

WONAPI::WONStatus tWonLogon::GetServerListStatus()
{
    tOptexLock lock(&fLock);
    return fServerListStatus.Get();
}

void tWonLogon::StartVersionCheck()
{
    // Makes CheckSetupComplete wait for this answer too. Start still holds fLock here, so the
    // set-up cannot complete on the other parts alone before the flag is up.
    fVersionCheckRequested = true;
    fVersionStatus.Set(WONAPI::WS_Pending);
    WONAPI::SmartPtr<WONAPI::GetVersionOp> version(new WONAPI::GetVersionOp(fDirectoryServers, kProduct));
    version->SetCompare(&CompareVersions);
    version->SetCompletion(Completion(&tWonLogon::OnVersionResult));
    fVersionOp = version;
    version->RunAsync(kRequestTimeoutMs);
}

void tWonLogon::OnVersionResult(const WONAPI::AsyncOpPtr& op)
{
    tOptexLock lock(&fLock);
    fVersionStatus.Set(op->GetStatus());
    // Only a request that fails stops the set-up. An outdated version still lets it succeed and
    // shows in IsVersionCurrent alone.
    if (!op->Succeeded()) {
        Fail(op->GetStatus());
        return;
    }
    // The library's verdict 2 is "the latest"; an older listed version and one no longer
    // listed are both not current.
    fVersionCurrent = static_cast<const WONAPI::GetVersionOp&>(*op).IsLatestVersion(kVersion);
    CheckSetupComplete();
}

bool tWonLogon::IsVersionCurrent()
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT(fSetupState.Get() == WONAPI::WS_Success, "fSetupState == WONAPI::WS_Success");
    return fVersionCurrent;
}

// Looks up the detectors in the directory, then tests the ports one after the other through them.
// Called with fLock held, after the port list is filled.
void tWonLogon::StartFirewallCheck()
{
    if (fSetupState.Get() == WONAPI::WS_Success)
        return;
    // Both statuses are set, since CheckSetupComplete asks for both. It is not called here: the
    // listing requested next calls it when its answer comes.
    if (fFirewallTestOff || fFirewallPortCheck.empty()) {
        fFirewallLookupStatus.Set(WONAPI::WS_Success);
        fFirewallTestStatus.Set(WONAPI::WS_Success);
        return;
    }
    fFirewallTestStatus.Set(WONAPI::WS_Pending);
    // The detectors are known from an earlier run, so the ports are tested without another lookup.
    if (fFirewallLookupStatus.Get() == WONAPI::WS_Success) {
        TestNextFirewallPort();
        return;
    }
    // The lookup on its way starts the port tests when it answers; a second one would start them
    // twice.
    if (fFirewallLookupStatus.Get() == WONAPI::WS_Pending)
        return;
    fFirewallLookupStatus.Set(WONAPI::WS_Pending);
    WONAPI::SmartPtr<WONAPI::GetDirOp> lookup(new WONAPI::GetDirOp(fDirectoryServers));
    lookup->SetPath(kFirewallPath);
    lookup->SetFlags(kFirewallListFlags);
    lookup->SetCompletion(Completion(&tWonLogon::OnFirewallDirectory));
    lookup->RunAsync(kRequestTimeoutMs);
}

void tWonLogon::OnFirewallDirectory(const WONAPI::AsyncOpPtr& op)
{
    tOptexLock lock(&fLock);
    fFirewallLookupStatus.Set(op->GetStatus());
    if (!op->Succeeded()) {
        nLog::ErrorStream << "Can not connect to the firewall server." << nLog::EndMessage;
        Fail(op->GetStatus());
        return;
    }
    fFirewallServers = WONAPI::SmartPtr<WONAPI::ServerContext>(new WONAPI::ServerContext);
    // The directory may hold other entries; only services under the detector's name become
    // addresses.
    for (const WONAPI::DirEntityPtr& entity : static_cast<const WONAPI::GetDirOp&>(*op).GetDirEntityList())
        if (entity->IsService() && entity->fName == kFirewallDetector)
            fFirewallServers->AddAddress(entity->GetNetAddress());
    TestNextFirewallPort();
}

// Starts the test of one port and returns. OnFirewallResult counts it and calls this again, so
// only one port is listened on at a time. Called with fLock held.
void tWonLogon::TestNextFirewallPort()
{
    QV_VALIDATE_TEXT(fFirewallSuccessCount < fFirewallPortCheck.size(),
                     "fFirewallSuccessCount < fFirewallPortCheck.size()");
    if (fFirewallSuccessCount >= fFirewallPortCheck.size())
        return;
    WONAPI::SmartPtr<WONAPI::DetectFirewallOp> detect(new WONAPI::DetectFirewallOp(fFirewallServers));
    detect->SetListenPort(static_cast<uint16_t>(fFirewallPortCheck[fFirewallSuccessCount]));
    detect->SetListen(true);
    detect->SetMaxConnectWait(kFirewallWaitSeconds);
    detect->SetCompletion(Completion(&tWonLogon::OnFirewallResult));
    detect->RunAsync(kRequestTimeoutMs);
}

void tWonLogon::OnFirewallResult(const WONAPI::AsyncOpPtr& op)
{
    tOptexLock lock(&fLock);
    // A port already in use on this machine counts as passed, since the test could not listen on
    // it. Any other failure ends the test and leaves the remaining ports untried.
    if (!op->Succeeded() && op->GetStatus() != WONAPI::WS_WSAEADDRINUSE) {
        nLog::ErrorStream << "You are behind a firewall, closing down" << nLog::EndMessage;
        fFirewallTestStatus.Set(op->GetStatus());
        Fail(op->GetStatus());
        return;
    }
    // With eleven ports, the tenth pass makes the count 10, below 11, and index 10, the lobby
    // port, is tested. The eleventh makes it 11 and the test is done.
    if (++fFirewallSuccessCount < fFirewallPortCheck.size()) {
        TestNextFirewallPort();
        return;
    }
    fFirewallTestStatus.Set(WONAPI::WS_Success);
    CheckSetupComplete();
}

WONAPI::WONStatus tWonLogon::GetFirewallStatus()
{
    tOptexLock lock(&fLock);
    return fFirewallTestStatus.Get();
}

void tWonLogon::EnableFirewallTestForTesting()
{
    tOptexLock lock(&fLock);
    // Takes effect at the next StartFirewallCheck, so it has to be called before Start.
    fFirewallTestOff = false;
}

size_t tWonLogon::GetFirewallPortCountForTesting()
{
    tOptexLock lock(&fLock);
    return fFirewallPortCheck.size();
}

// Stands apart from the set-up: it needs no Start before it, and its failure does not touch
// fSetupState.
void tWonLogon::RequestMOTD()
{
    tOptexLock lock(&fLock);
    fMOTDStatus.Set(WONAPI::WS_Pending);
    WONAPI::SmartPtr<WONAPI::GetMOTDOp> motd(new WONAPI::GetMOTDOp(kProduct));
    motd->SetCompletion(Completion(&tWonLogon::OnMOTD));
    motd->RunAsync(kRequestTimeoutMs);
}

namespace {

// The cached text without its closing 0 byte.
std::string MOTDText(const WONAPI::SmartPtr<WONAPI::ByteBuffer>& bytes)
{
    if (!bytes || bytes->length() == 0)
        return std::string();
    const auto* text = reinterpret_cast<const char*>(bytes->data());
    // Cuts at the first 0 byte and takes the whole buffer if there is none, so it does not read
    // past the length.
    return std::string(text, std::find(text, text + bytes->length(), '\0'));
}

}  // namespace

void tWonLogon::OnMOTD(const WONAPI::AsyncOpPtr& op)
{
    tOptexLock lock(&fLock);
    if (op->Succeeded()) {
        const auto& motd = static_cast<const WONAPI::GetMOTDOp&>(*op);
        // Each text is replaced only when the answer has it; otherwise the earlier one stays.
        if (const WONAPI::SmartPtr<WONAPI::ByteBuffer> game = motd.GetGameMOTD())
            fMOTD = MOTDText(game);
        if (const WONAPI::SmartPtr<WONAPI::ByteBuffer> system = motd.GetSysMOTD())
            fSystemMOTD = MOTDText(system);
    }
    // Texts and status change under the same lock, so a caller that sees success in GetMOTDStatus
    // finds the texts in place.
    fMOTDStatus.Set(op->GetStatus());
}

WONAPI::WONStatus tWonLogon::GetMOTDStatus()
{
    tOptexLock lock(&fLock);
    return fMOTDStatus.Get();
}

std::string tWonLogon::GetMOTD()
{
    tOptexLock lock(&fLock);
    return fMOTD;
}

std::string tWonLogon::GetSystemMOTD()
{
    tOptexLock lock(&fLock);
    return fSystemMOTD;
}
