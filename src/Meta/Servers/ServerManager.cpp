/*
 * Brings a process's servers up and takes them down again. The constructor reads the settings and
 * makes the watchdogs; Start runs the thread pool and gives the process a switch, its own or one
 * linked to a central switch. A central switch given by campaign name has to wait for the log-on,
 * so ResumeStart then ends the start from a timer. LaunchNextServer launches one server per call.
 * Shutdown is polled: BeginShutdown once, then IsFullyDown until it returns true. Both
 * BeginShutdown and a lost central link set fShuttingDown.
 */
#include "Meta/Servers/ServerManager.h"

#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ServerTable.h"
#include "Meta/WON/WONInterSwitchConnection.h"
#include "Meta/WON/WonLogon.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/WONAPI/WONAPICore.h"
#include "switch/Switch.h"

#include <charconv>
#include <mutex>
#include <ostream>

namespace {

constexpr const char* kSource = "ServerManager";
constexpr int kWatchdogLine = 180;
constexpr int kLogonLine = 120;
constexpr int kMessageLine = 240;

std::mutex gLogonCheckLock;
tServerManager::tLogonCheck gLogonCheck;

// False while no check is set. The check runs with the lock held, so it must not call
// SetOnlineLogonCheck, which takes the same non-recursive mutex.
bool LogonComplete()
{
    std::scoped_lock lock(gLogonCheckLock);
    return gLogonCheck && gLogonCheck();
}

// Null when no switch is installed, and also when the installed access object is not a tSwitch.
nSwitch::tSwitch* ExistingSwitch()
{
    return dynamic_cast<nSwitch::tSwitch*>(nSwitch::tSwitchAccess::Installed());
}

}  // namespace

void tServerManager::SetOnlineLogonCheck(tLogonCheck check)
{
    std::scoped_lock lock(gLogonCheckLock);
    gLogonCheck = std::move(check);
}

tServerManager::tServerManager(const tServerListEntry* entry)
{
    nDataStore::tInput::SetDefaultFlags(nDataStore::tInput::kKeepOwnVersion);
    nDataStore::tOutput::SetDefaultFlags(0);
    // The switch is given a plain pointer to this callback, so FinishShutdown has to remove it
    // there before it destroys it.
    fLostLinkCallback =
        std::make_unique<tMemberCallback<tServerManager, long>>(this, &tServerManager::OnLostCentralSwitch);

    tServerSettings* settings = tServerSettings::Instance();
    // Before any server reads its tables or its clock value; a 1 only switches it on (the
    // score server, maybe in another process, sets it too).
    int32_t rulesMode = 0;
    settings->GetInt("MetaMap/General/VQBMode", &rulesMode);
    if (rulesMode == 1)
        nCommon::ProcessSwitches().fRulesMode = true;
    int32_t singleThreaded = 0;
    settings->GetInt("ServerSetup/Settings/SingleThreaded", &singleThreaded);
    tThreadPool* pool = tThreadPool::Instance();
    if (singleThreaded != 0) {
        float delayMultiple = 0.0F;
        int32_t blockSize = 0;
        int32_t queueLimit = 0;
        settings->GetFloat("ServerSetup/Settings/DelayMultiple", &delayMultiple);
        settings->GetInt("ServerSetup/Settings/BlockSize", &blockSize);
        settings->GetInt("ServerSetup/Settings/PacketQueLimit", &queueLimit);
        pool->SetMaxThreadCount(1);
        pool->SetDelayMultiple(delayMultiple);
        pool->SetBlockSize(static_cast<uint32_t>(blockSize));
        pool->SetPacketQueLimit(static_cast<uint32_t>(queueLimit));
    } else {
        pool->SetMaxThreadCount(0);
    }

    // The entry is copied, so the caller's need not outlive the constructor.
    if (entry != nullptr)
        fServerListEntry = std::make_unique<tServerListEntry>(*entry);

    for (const tServerTableEntry& server : nServerTable::Entries()) {
        // A process started from a server list entry makes no info server, so FindWatchdog does
        // not find one there.
        if (server.fOrder == nServerTable::kInfoServerOrder && fServerListEntry)
            continue;
        // A maker may return null; that server is then left out of the list.
        if (std::unique_ptr<tServerWatchdog> watchdog = server.fMaker())
            fWatchdogs.push_back(std::move(watchdog));
    }
}

tServerManager::~tServerManager()
{
    // The timer goes first because its callback calls into this object. The watchdogs follow,
    // before the central link and the online core are released.
    fLogOnTimer.reset();
    fWatchdogs.clear();
    // The link's socket holds the link until it closes.
    if (fCentralLink)
        fCentralLink->Close();
    fCentralLink.Reset();
    fOnlineCore.reset();
}

void tServerManager::Start()
{
    tThreadPool::Instance()->Start();
    nLog::InfoStream << "ServerManager started" << nLog::EndMessage;

    tServerSettings* settings = tServerSettings::Instance();
    int32_t createCentral = 0;
    settings->GetInt("ServerSetup/Settings/CreateCentralSwitch", &createCentral);
    // There are three ways to a switch, tried in this order: a local one if the settings ask for
    // it (one already installed is kept), the address in the server list entry, or the configured
    // central switch name. Only the last one asks to be told when the link is lost.
    if (createCentral != 0) {
        if (ExistingSwitch() == nullptr)
            nSwitch::tSwitch::SetupLocal();
    } else if (fServerListEntry) {
        ConnectTo(fServerListEntry->fCentralAddress);
    } else {
        settings->GetString("ServerSetup/Settings/CentralSwitchName", &fCentralSwitchName);
        fLostLinkCallbackRegistered = true;
        // On this path Start returns with fStarted still false; ResumeStart makes the switch and
        // calls FinishStart later.
        if (!IsAddressText(fCentralSwitchName)) {
            // A campaign's name: found in the directory's listing once the log-on's set-up
            // completes, on a heartbeat.
            StartLogOn();
            return;
        }
        QV_VALIDATE_TEXT_AT(LogonComplete(), "*( tWonLogon::Instance()->SetupComplete() ) == WONAPI::WS_Success",
                            kSource, kLogonLine);
        ConnectTo(fCentralSwitchName);
        if (nSwitch::tSwitch* central = ExistingSwitch())
            fLostLinkCallbackID = central->AddCentralLostCallback(fLostLinkCallback.get());
    }
    FinishStart();
}

void tServerManager::FinishStart()
{
    // Left unpublished: nothing reaches it by name.
    nSwitch::tSwitchAccess::Get().RegisterLocalObject(this);
    // Records that this object is registered, so FinishShutdown closes it only if the registration
    // took place.
    fStarted = true;
    tAddressMgr::Instance()->Init();
}

bool tServerManager::IsAddressText(const std::string& text)
{
    // "a.b.c.d:port": four decimal parts of at most 255 apart by dots, a colon, a decimal
    // port of at most 65535.
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Parts 0 to 2 must end in a dot and part 3 in a colon; part 4 is the port and has no
    // separator. A campaign's name that starts with a letter fails at its first character and is
    // then looked up in the directory.
    for (int part = 0; part < 5; ++part) {
        if (at == end || *at < '0' || *at > '9')
            return false;
        unsigned value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // A part may have at most five characters, leading zeros included: a port written 00080
        // passes, 000080 does not. The value is checked separately, so 256 fails in the first four
        // parts but is a valid port.
        if (error != std::errc() || next - at > 5 || value > (part < 4 ? 255u : 65535u))
            return false;
        at = next;
        if (part < 4) {
            if (at == end || *at != (part < 3 ? '.' : ':'))
                return false;
            ++at;
        }
    }
    // Text left after the port makes the whole string a name and not an address.
    return at == end;
}

void tServerManager::StartLogOn()
{
    int32_t timeout = kDefaultLogOnTimeoutMs;
    tServerSettings::Instance()->GetInt(kLogOnTimeoutSetting, &timeout);
    // A timeout of zero or less falls back to the default, so the wait for the log-on always has
    // an end.
    fLogOnTimeoutMs = timeout > 0 ? static_cast<uint32_t>(timeout) : kDefaultLogOnTimeoutMs;
    // From here on LogonComplete asks the log-on itself.
    SetOnlineLogonCheck([] { return tWonLogon::Instance()->GetSetupState() == WONAPI::WS_Success; });
    // Made only when no core is running. Otherwise fOnlineCore stays null and the destructor
    // leaves the running core alone.
    if (WONAPI::WONAPICore::Running() == nullptr)
        fOnlineCore = std::make_unique<WONAPI::WONAPICore>(true, true);
    tWonLogon::Instance()->Start(false, true);
    fLogOnStarted = tHeartbeatData::Instance()->Now();
    fLogOnTimer = std::make_unique<tHeartbeatTimer>();
    // The timer gets a plain pointer, so the callback is kept in a member for as long as the timer
    // may fire.
    fLogOnCallback = std::make_unique<tMemberCallback<tServerManager, uint32_t>>(this, &tServerManager::ResumeStart);
    fLogOnTimer->StartCallback(kLogOnPollMs, kLogOnPollMs, fLogOnCallback.get(), 0);
}

// Polled by the log-on timer. While the log-on is pending and in time it does nothing; otherwise
// it stops the timer, links to the campaign's switch if it can, and finishes the start in either
// case.
void tServerManager::ResumeStart(uint32_t)
{
    // A tick that comes after the start has finished or the shutdown has begun must not set up a
    // switch.
    if (fStarted || fShuttingDown)
        return;
    const WONAPI::WONStatus status = tWonLogon::Instance()->GetSetupState();
    const bool timedOut = tHeartbeatData::Instance()->Now() - fLogOnStarted > fLogOnTimeoutMs;
    // The time limit only ends a wait that is still pending: a success first seen on a tick after
    // the limit is still used.
    if (status == WONAPI::WS_Pending && !timedOut)
        return;
    fLogOnTimer->Stop();
    bool linked = false;
    if (status != WONAPI::WS_Success) {
        nLog::ErrorStream << "The directory log-on did not complete ("
                          << (status == WONAPI::WS_Pending ? "timed out" : WONAPI::WONStatusToString(status))
                          << "): central switch \"" << fCentralSwitchName << "\" cannot be found" << nLog::EndMessage;
    } else {
        const tLinkCredentials credentials = LinkCredentials();
        tRefPtr<tWONInterSwitchConnection> link(new tWONInterSwitchConnection(fCentralSwitchName, credentials));
        // Whether the campaign is listed is known only once the link object is made, so the link
        // becomes fCentralLink and gets a switch only after this test.
        if (link->IsListed()) {
            fCentralLink = link;
            nSwitch::tSwitch::SetupConnected(tRefPtr<nSwitch::tInterSwitchConnection>(fCentralLink.Get()));
            if (nSwitch::tSwitch* central = ExistingSwitch())
                fLostLinkCallbackID = central->AddCentralLostCallback(fLostLinkCallback.get());
            linked = true;
        } else {
            // This link is not kept in fCentralLink, so the destructor would not close it; it has
            // to be closed here.
            link->Close();
            nLog::ErrorStream << "Central switch \"" << fCentralSwitchName
                              << "\" is neither an address (a.b.c.d:port) nor a campaign listed on the directory"
                              << nLog::EndMessage;
        }
    }
    // No lost-link callback was added on this path, so the flag is cleared and FinishShutdown does
    // not try to remove one.
    if (!linked) {
        // The rest of the process runs on a switch of its own while it shuts down.
        fLostLinkCallbackRegistered = false;
        if (ExistingSwitch() == nullptr)
            nSwitch::tSwitch::SetupLocal();
        // Called directly, as there is no central link to report a loss. It sets fShuttingDown, so
        // a failed log-on looks like a lost link to whoever watches that flag.
        OnLostCentralSwitch(0);
    }
    FinishStart();
}

void tServerManager::ConnectTo(const std::string& address)
{
    WONAPI::NetAddress central;
    if (!central.Set(address) || central.GetPort() == 0)
        nLog::ErrorStream << "Central switch address \"" << address << "\" has no port" << nLog::EndMessage;
    if (WONAPI::WONAPICore::Running() == nullptr)
        fOnlineCore = std::make_unique<WONAPI::WONAPICore>(true, true);
    // An online client proves its account; a server process the link key.
    const tLinkCredentials credentials = fServerListEntry
                                             ? tLinkCredentials::Client(tWonLogon::Instance()->GetLogonEmail(),
                                                                        tWonLogon::Instance()->GetLogonSessionKey())
                                             : LinkCredentials();
    fCentralLink = tRefPtr<tWONInterSwitchConnection>(new tWONInterSwitchConnection(central, credentials));
    nSwitch::tSwitch::SetupConnected(tRefPtr<nSwitch::tInterSwitchConnection>(fCentralLink.Get()));
}

// A key that cannot be read is logged with its reason and does not stop the start: credentials are
// returned in either case.
tLinkCredentials tServerManager::LinkCredentials()
{
    std::string keyFile;
    tServerSettings::Instance()->GetString(nLinkKey::kKeyFileSetting, &keyFile);
    std::vector<uint8_t> key;
    std::string reason;
    if (!nLinkKey::ReadLinkKey(keyFile, key, reason))
        nLog::GeneralStream << nLog::Warning << "The link to the central switch proves no key: " << reason
                            << nLog::EndMessage;
    return tLinkCredentials::Server(std::move(key));
}

void tServerManager::LaunchServers(const tProgress& progress)
{
    while (LaunchNextServer(progress)) {}
}

// Launches at most one server and returns true if it did, or false once the table is used up.
// fNextLaunch keeps its place between calls, so a caller can do other work between two launches.
bool tServerManager::LaunchNextServer(const tProgress& progress)
{
    if (!fLaunchTableRead) {
        // The launch table is read at the first call only; later changes to the settings have no
        // effect on this manager.
        tServerSettings::Instance()->GetIntValues("ServerSetup/Launch", &fLaunchValues, &fLaunchNames);
        fLaunchTableRead = true;
    }
    const auto count = static_cast<uint8_t>(fLaunchValues.size());
    while (fNextLaunch < fLaunchValues.size()) {
        const size_t i = fNextLaunch++;
        // An entry is passed over when its value is 0, when it has no name, or when fLaunchOnly is
        // set and names another server.
        if (fLaunchValues[i] == 0 || i >= fLaunchNames.size() ||
            (!fLaunchOnly.empty() && fLaunchNames[i] != fLaunchOnly))
            continue;
        tServerWatchdog* watchdog = FindWatchdog(fLaunchNames[i]);
        QV_VALIDATE_TEXT_AT(watchdog != nullptr, "serverWatchdog", kSource, kWatchdogLine);
        if (watchdog == nullptr)
            continue;
        // The index reported is the place in the table and not the number launched: with the
        // values 1, 0, 1 the calls report 0 and then 2, both with a count of 3.
        if (progress)
            progress(tServerInitInfo{watchdog->GetServerName(), static_cast<uint8_t>(i), count});
        watchdog->Launch();
        return true;
    }
    return false;
}

// Only running servers are asked about, so the answer is also true when none is running. A server
// that failed to start does not show here; FindFailedServer finds it.
bool tServerManager::AreServersRegistered()
{
    for (const std::unique_ptr<tServerWatchdog>& watchdog : fWatchdogs) {
        if (!watchdog->IsRunning())
            continue;
        tRefPtr<nSwitch::tAddress> address = nSwitch::tSwitchAccess::Get().FindAddress(watchdog->GetUniqueName());
        if (!address.IsValid() || address->IsTemporary())
            return false;
    }
    return true;
}

bool tServerManager::IsSwitchConnected()
{
    nSwitch::tSwitch* current = ExistingSwitch();
    return current != nullptr && current->IsConnected();
}

// Returns null for an unknown name. The watchdog stays owned by fWatchdogs.
tServerWatchdog* tServerManager::FindWatchdog(const std::string& name) const
{
    for (const std::unique_ptr<tServerWatchdog>& watchdog : fWatchdogs)
        if (watchdog->GetServerName() == name)
            return watchdog.get();
    return nullptr;
}

// An empty failure text means that the server has not failed; the first one with a text is
// returned.
tServerWatchdog* tServerManager::FindFailedServer() const
{
    for (const std::unique_ptr<tServerWatchdog>& watchdog : fWatchdogs)
        if (!watchdog->GetStartFailure().empty())
            return watchdog.get();
    return nullptr;
}

void tServerManager::BeginShutdown()
{
    // Set before the step is tested, so a log-on tick that is still to come returns without making
    // a switch.
    fShuttingDown = true;
    if (fLogOnTimer)
        fLogOnTimer->Stop();
    // A repeated call stops here and does not restart the sequence.
    if (fStep != kRunning)
        return;
    fStep = kWatchdogs;
    // Counting starts at the end, so the servers go down in the reverse of the order in which they
    // were made.
    fNextWatchdog = fWatchdogs.size();
    IsFullyDown();
}

// Goes as far as it can without waiting for a server and returns false if something is still
// closing, so it has to be called again until it returns true. It also returns false while
// BeginShutdown has not been called.
bool tServerManager::IsFullyDown()
{
    while (fStep == kWatchdogs) {
        if (fNextWatchdog == 0) {
            FinishShutdown();
            fStep = kSwitch;
            break;
        }
        // With three watchdogs fNextWatchdog is 3 and entry 2 is closed first, then 1 and 0. One
        // that is not down yet stops the walk, so no earlier server is closed before it, and it is
        // sent BeginShutdown again at the next call.
        tServerWatchdog& watchdog = *fWatchdogs[fNextWatchdog - 1];
        watchdog.BeginShutdown();
        if (!watchdog.IsShutDown())
            return false;
        --fNextWatchdog;
    }
    if (fStep == kSwitch) {
        // The pool is asked only after the switch reports that it is down; until both are done
        // each call tries again.
        if (!nSwitch::tSwitch::Shutdown() || !tThreadPool::Instance()->AllThreadsStopped())
            return false;
        fStep = kDown;
    }
    return fStep == kDown;
}

void tServerManager::FinishShutdown()
{
    nSwitch::tSwitch* current = ExistingSwitch();
    // The callback is taken off the switch before it is destroyed, or the switch would be left
    // with a pointer to a deleted object.
    if (fLostLinkCallback) {
        if (fLostLinkCallbackRegistered && current != nullptr)
            current->RemoveCentralLostCallback(fLostLinkCallbackID);
        fLostLinkCallbackRegistered = false;
        fLostLinkCallback.reset();
    }
    if (fStarted)
        nSwitch::tSwitchAccess::Get().ObjectClosed(this);
    fStarted = false;
    tAddressMgr::Instance()->Reset();
    nSwitch::tSwitch::BeginShutdown();
    tThreadPool::Instance()->RunQueued(false);
    // The pool gets a limited time to stop; IsFullyDown checks afterwards whether its threads have
    // ended.
    tThreadPool::Instance()->Shutdown(kPoolShutdownMs);
}

// Only logs and sets the flag. The servers stay up until BeginShutdown is called.
void tServerManager::OnLostCentralSwitch(long)
{
    nLog::ErrorStream << "Lost connection to central switch!" << nLog::EndMessage;
    fShuttingDown = true;
}

void tServerManager::SetCampaignInfoReceiver(tCampaignInfoReceiver receiver)
{
    fCampaignInfoReceiver = std::move(receiver);
}

// Takes one message, code 0 with campaign information, and hands the record to the receiver if one
// is set.
void tServerManager::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin)
{
    // The sender is checked before the code and the data, so nothing a client sends is read.
    if (origin.fKind == nSwitch::tOrigin::kClient) {
        nLog::GeneralStream << nLog::Warning << "Message from " << origin << " to the server manager code 0x"
                            << std::hex << messageID << std::dec
                            << " refused: only this process and servers may send it" << nLog::EndMessage;
        return;
    }
    if (messageID != 0 || data == nullptr) {
        QV_VALIDATE_TEXT_AT(false, "false", kSource, kMessageLine);
        return;
    }
    tCampaignInfo info;
    try {
        // Read from a copy, as the buffer passed in is const.
        nDataStore::tBuffer bytes(*data);
        nDataStore::tInput input(&bytes);
        nDataStore::ReadStreamable(input, info);
    } catch (const nException::tBaseException& fault) {
        // A record that does not read is logged and dropped, and the receiver is not called with a
        // half-filled one.
        nLog::ErrorStream << "Campaign information did not read: " << fault.what() << nLog::EndMessage;
        return;
    }
    // Cleared before the record is passed on, so the receiver does not get the server password.
    info.ClearServerPassword();
    if (fCampaignInfoReceiver)
        fCampaignInfoReceiver(info);
}
