/*
 * Holds the process's single switch and joins its parts: the object directory resolves names and
 * local handlers, the switch directory owns the links and carries packets, and a listener and a
 * heartbeat are added for a central switch. A set-up call creates the switch and installs it as
 * the process's switch access. Control messages are first checked for who sent them and then acted
 * on. Ending runs in the reverse direction: stop new work, wait for the switch directory to
 * finish, then take the parts down in a fixed order.
 */
#include "switch/Switch.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/CentralObjectDirectory.h"
#include "switch/ControlMessages.h"
#include "switch/ProxyObjectDirectory.h"
#include "switch/RecordBuffer.h"

#include <memory>
#include <mutex>
#include <utility>

namespace nSwitch {

namespace {

// The source name and line numbers below go into the validate reports. They are fixed and do not
// follow the position of the checks.
constexpr const char* kSwitchSource = "Switch";
constexpr int kInstanceLine = 112;
constexpr int kSetupLocalLine = 121;
constexpr int kSetupCentralLine = 133;
constexpr int kSetupConnectedLine = 148;
constexpr int kNamedObjectLine = 238;

// Guards the holder below, not calls made on the switch itself. It is not recursive: code running
// under it must not call Instance or another function that locks it.
std::mutex gSwitchLock;
std::unique_ptr<tSwitch> fSwitch;

}  // namespace

tSwitch::tSwitch(tRefPtr<tInterSwitchConnection> centralLink, tRefPtr<tInterSwitchServer> listener)
    : fConnected(!centralLink),
      fListener(std::move(listener))
{
    SetUniqueName(tUniqueName("", "switch"));
    // Noted now, because the link is moved into the switch directory below and its handle can no
    // longer be asked.
    const bool connected = centralLink.IsValid();
    if (connected)
        fObjectDirectory.reset(new tProxyObjectDirectory(this));
    else
        fObjectDirectory.reset(new tCentralObjectDirectory(this));
    // The switch directory gets a plain pointer, so the object directory has to exist first, and
    // the destructor has to detach it before letting it go.
    fSwitchDirectory = tRefPtr<tSwitchDirectory>(new tSwitchDirectory(fObjectDirectory.get(), std::move(centralLink)));
    // Without a central link the ID is known at once. A connected switch learns its ID later, from
    // kAssignSwitchIDCode.
    if (!connected)
        fObjectDirectory->SetLocalSwitchID(fSwitchDirectory->GetSwitchID());
}

void tSwitch::Start()
{
    fSwitchDirectory->Start();
}

tSwitch::~tSwitch()
{
    // Stopped first: a ping in progress ends before the directories go.
    fHeartbeat.reset();
    // Compared first, so that a newer switch installed while this one was ending stays installed.
    if (tSwitchAccess::Installed() == this)
        tSwitchAccess::Install(nullptr);
    fListener = {};
    // Links and queued jobs may keep the switch directory beyond this switch.
    fSwitchDirectory->DetachObjectDirectory();
    fSwitchDirectory = {};
    // The directory may outlive the switch (until its last packet job ends): the switch
    // leaves its table first.
    fObjectDirectory->ObjectClosed(this);
    fObjectDirectory.reset();
    ClearRegistered();
}

void tSwitch::tDirectoryDelete::operator()(tObjectDirectory* directory) const
{
    // When DetachForDelete returns false the object is left alive, so resetting fObjectDirectory
    // does not always free it at once.
    if (directory->DetachForDelete())
        delete directory;
}

void tSwitch::SetupLocal()
{
    std::scoped_lock lock(gSwitchLock);
    QV_VALIDATE_TEXT_AT(fSwitch.get() == nullptr, "fSwitch.get() == NULL", kSwitchSource, kSetupLocalLine);
    // The validate only reports, so this test is what keeps the first switch in place on a second
    // set-up.
    if (fSwitch)
        return;
    fSwitch.reset(new tSwitch({}, {}));
    tSwitchAccess::Install(fSwitch.get());
}

void tSwitch::SetupCentral(tRefPtr<tInterSwitchServer> listener, uint32_t heartbeatSeconds)
{
    tSwitch* made = nullptr;
    {
        std::scoped_lock lock(gSwitchLock);
        QV_VALIDATE_TEXT_AT(fSwitch.get() == nullptr && listener.IsValid(),
                            "fSwitch.get() == NULL && listenForConnections.IsValid()", kSwitchSource,
                            kSetupCentralLine);
        if (fSwitch || !listener)
            return;
        fSwitch.reset(new tSwitch({}, listener));
        tSwitchAccess::Install(fSwitch.get());
        // Carried out of the lock: opening the listener and starting the heartbeat happen with
        // gSwitchLock free, so code they call on this thread can use Instance.
        made = fSwitch.get();
    }
    // Given before Listen, so that a connection arriving at once finds a directory to join.
    listener->SetSwitchDirectory(made->fSwitchDirectory);
    // A failure is only logged: the switch stays installed and the heartbeat starts all the same.
    if (!listener->Listen())
        nLog::GeneralStream << nLog::Warning << "The central switch does not listen" << nLog::EndMessage;
    made->StartHeartbeat(heartbeatSeconds);
}

void tSwitch::SetupConnected(tRefPtr<tInterSwitchConnection> centralLink)
{
    std::scoped_lock lock(gSwitchLock);
    QV_VALIDATE_TEXT_AT(fSwitch.get() == nullptr && centralLink.IsValid(),
                        "fSwitch.get() == NULL && centralSwitchConnection.IsValid()", kSwitchSource,
                        kSetupConnectedLine);
    if (fSwitch || !centralLink)
        return;
    // Held and installed before the link opens: what arrives at once finds the switch.
    fSwitch.reset(new tSwitch(std::move(centralLink), {}));
    tSwitchAccess::Install(fSwitch.get());
    fSwitch->Start();
}

// Reports and returns null when there is no switch. The caller does not own the pointer, which is
// valid only until Shutdown or ResetInstance deletes the switch.
tSwitch* tSwitch::Instance()
{
    std::scoped_lock lock(gSwitchLock);
    QV_VALIDATE_TEXT_AT(fSwitch.get() != nullptr, "fSwitch.get()", kSwitchSource, kInstanceLine);
    return fSwitch.get();
}

// Starts the ending without waiting for it or deleting the switch; Shutdown finishes the work. The
// mode test makes repeated calls harmless to a shutdown already under way.
void tSwitch::BeginShutdown()
{
    std::scoped_lock lock(gSwitchLock);
    if (!fSwitch)
        return;
    if (fSwitch->fSwitchDirectory->GetShutdownMode() == tSwitchDirectory::kRunning)
        fSwitch->fSwitchDirectory->BeginShutdown();
    if (fSwitch->fListener)
        fSwitch->fListener->Close();
}

// One polling step: false means that the switch directory has not finished and the caller has to
// try again later. With no switch left the answer is true, so an extra call after the end does no
// harm.
bool tSwitch::Shutdown()
{
    std::unique_ptr<tSwitch> ended;
    {
        std::scoped_lock lock(gSwitchLock);
        if (!fSwitch)
            return true;
        tSwitchDirectory& directory = *fSwitch->fSwitchDirectory;
        if (directory.GetShutdownMode() == tSwitchDirectory::kRunning)
            directory.BeginShutdown();
        if (fSwitch->fListener && !fSwitch->fListener->IsClosed())
            fSwitch->fListener->Close();
        if (!directory.IsShutdownComplete())
            return false;
        // Empties the holder, so an Instance call made during the deletion reports and gets null
        // instead of a half-destroyed switch.
        ended = std::move(fSwitch);
    }
    // Deleted outside the holder's lock: handlers closing now may still ask for it.
    ended.reset();
    return true;
}

// Unlike Shutdown, this does not wait for IsShutdownComplete: the switch is deleted within this
// call, whatever is still under way.
void tSwitch::ResetInstance()
{
    std::unique_ptr<tSwitch> ended;
    {
        std::scoped_lock lock(gSwitchLock);
        if (fSwitch && fSwitch->fSwitchDirectory->GetShutdownMode() == tSwitchDirectory::kRunning)
            fSwitch->fSwitchDirectory->BeginShutdown();
        if (fSwitch && fSwitch->fListener)
            fSwitch->fListener->Close();
        ended = std::move(fSwitch);
    }
    ended.reset();
}

void tSwitch::Send(const tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object, const tOrigin& origin)
{
    const nDataStore::tBuffer buffer = StreamedBuffer(object);
    SendBuffer(to, messageID, &buffer, origin);
}

void tSwitch::SendBuffer(const tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    fSwitchDirectory->SendPacket(to, messageID, data, origin);
}

tRefPtr<tAddress> tSwitch::RegisterLocalObject(tDataHandler* handler)
{
    return fObjectDirectory->RegisterLocalObject(handler);
}

void tSwitch::PublishHandler(const tUniqueName& name, tDataHandler* handler)
{
    fObjectDirectory->PublishHandler(name, handler);
}

void tSwitch::ObjectClosed(tDataHandler* handler)
{
    fObjectDirectory->ObjectClosed(handler);
}

// On a connected switch the result can be a temporary address, where messages wait until the
// central directory has answered.
tRefPtr<tAddress> tSwitch::FindAddress(const tUniqueName& name)
{
    return fObjectDirectory->FindName(name, nullptr);
}

tRefPtr<tAddress> tSwitch::RegisterNamedObject(const tUniqueName& name, tDataHandler* handler)
{
    QV_VALIDATE_TEXT_AT(!(name == tUniqueName()), "!(name == tUniqueName())", kSwitchSource, kNamedObjectLine);
    return fObjectDirectory->AddName(name, handler, false, nullptr);
}

bool tSwitch::IsConnected() const
{
    // Both are needed: fConnected tells that the switch has its ID but nothing about a link lost
    // later, which the switch directory knows.
    return fConnected.load() && fSwitchDirectory->IsConnected();
}

void tSwitch::HoldPackets()
{
    fObjectDirectory->HoldPackets();
}

void tSwitch::ReleaseHeldPackets()
{
    fObjectDirectory->ReleaseHeldPackets();
}

uint32_t tSwitch::AddCentralLostCallback(tSwitchDirectory::tCentralLostCallback* callback)
{
    return fSwitchDirectory->AddCentralLostCallback(callback);
}

void tSwitch::RemoveCentralLostCallback(uint32_t handle)
{
    fSwitchDirectory->RemoveCentralLostCallback(handle);
}

tRefPtr<tDelayedResult> tSwitch::GetConnectionIP(int32_t switchID)
{
    return fSwitchDirectory->GetConnectionIP(switchID);
}

void tSwitch::StartHeartbeat(uint32_t seconds)
{
    fHeartbeatSeconds = seconds;
    if (!fHeartbeat)
        fHeartbeat = std::make_unique<tHeartbeatTimer>();
    // In milliseconds: 30 seconds give a period of 30000 and a first delay of 29999. The argument
    // must not exceed 4294967, the largest value whose product fits 32 bits.
    const uint32_t period = seconds * 1000;
    // The timer fires once more than its delay has passed: one less makes it fire at
    // the full period.
    fHeartbeat->StartCallback(period == 0 ? 0 : period - 1, period, &fHeartbeatCallback, 0);
}

void tSwitch::OnHeartbeat(uint32_t)
{
    if (fSwitchDirectory->IsConnected())
        fSwitchDirectory->PingAll();
}

int32_t tSwitch::AdmitLink(const tRefPtr<tInterSwitchConnection>& link, tOrigin::tKind kind, const std::string& account)
{
    const int32_t switchID = fSwitchDirectory->AddConnection(link, kind, account);
    nLog::InfoStream << "Connection assigned to switch ID: " << switchID << nLog::EndMessage;
    return switchID;
}

// Logs the refusal and, if asked, closes the link it came from. Callers pass closeLink as false
// for messages of this process, which have no link.
void tSwitch::Refuse(const tOrigin& origin, uint32_t code, const std::string& reason, bool closeLink)
{
    nLog::GeneralStream << nLog::Warning << "Control message from " << origin << " to object 0 code " << code
                        << " refused: " << reason << nLog::EndMessage;
    if (!closeLink)
        return;
    // The link may be gone by now, in which case there is nothing left to close.
    if (tRefPtr<tInterSwitchConnection> link = fSwitchDirectory->GetConnection(origin.fLinkSwitchID)) {
        nLog::GeneralStream << nLog::Warning << "Link to switch " << origin.fLinkSwitchID << " closed: " << reason
                            << nLog::EndMessage;
        link->Close();
    }
}

void tSwitch::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    // Codes above the last control code are dropped without a log entry.
    if (messageID > kPongCode)
        return;
    // A body that does not read throws out of ReadRecord. Caught here, it costs a remote sender
    // its link, while a local sender only causes the Warning.
    try {
        HandleControl(messageID, data, origin);
    } catch (const nException::tBaseException&) {
        Refuse(origin, messageID, "the record does not read", origin.fKind != tOrigin::kLocal);
    }
}

void tSwitch::HandleControl(uint32_t code, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    // The link number alone does not prove the central switch: the link must also be a server's,
    // and this switch must not be central itself. On a central switch this is therefore always
    // false.
    const bool fromCentralLink =
        !fSwitchDirectory->IsCentral() && origin.fKind == tOrigin::kServer && origin.fLinkSwitchID == 0;
    const bool fromLink = origin.fKind != tOrigin::kLocal;
    // Decides by sender before the record is read, so a refused message is not parsed. The second
    // switch below does the work.
    switch (code) {
    case kAssignSwitchIDCode:
    case kAssignCentralDirectoryCode:
    case kConnectionIPCode:
        if (!fromCentralLink) {
            // Only a central switch closes the link for this. A connected switch refuses the
            // message and keeps the link.
            Refuse(origin, code, "only the central switch sends this", fromLink && fSwitchDirectory->IsCentral());
            return;
        }
        break;
    case kGetConnectionIPCode:
        if (origin.fKind == tOrigin::kClient) {
            Refuse(origin, code, "a client may not ask for connection addresses", false);
            return;
        }
        break;
    default:
        break;
    }
    switch (code) {
    case kAssignSwitchIDCode: {
        const auto record = ReadRecord<tAssignSwitchID>(data);
        const int32_t switchID = static_cast<int32_t>(record.fSwitchID);
        fSwitchDirectory->SetSwitchID(switchID);
        fObjectDirectory->SetLocalSwitchID(switchID);
        // Set after both directories have the ID, so IsConnected does not turn true before they
        // can use it.
        fConnected = true;
        nLog::InfoStream << "Connected to central switch\nAssigned switch id: " << switchID << nLog::EndMessage;
        return;
    }
    case kAssignCentralDirectoryCode: {
        const auto record = ReadRecord<tAssignCentralDirectoryID>(data);
        // On a connected switch this completes what the proxy directory waits for, and names asked
        // earlier go out now.
        fObjectDirectory->SetCentralDirectoryID(tRefPtr<tAddress>(new tAddress(record.fDirectory)));
        return;
    }
    case kGetConnectionIPCode: {
        const auto record = ReadRecord<tGetConnectionIP>(data);
        // Copied out of the record, which ends with this call, while the callback below may run
        // later.
        const tAddress answerTo(record.fReturnAddress);
        const uint32_t answerID = record.fReturnMessageID;
        const uint32_t asked = record.fSwitchID;
        // Answered when the result completes: never waited for on this thread.
        tRefPtr<tDelayedResult> result = fSwitchDirectory->GetConnectionIP(static_cast<int32_t>(asked));
        // The callback holds its own reference and does not capture the switch, so it can still
        // run after the switch has been deleted.
        tRefPtr<tSwitchDirectory> directory = fSwitchDirectory;
        result->OnComplete([directory, answerTo, answerID, asked](const std::string& ip) {
            const nDataStore::tBuffer buffer = StreamedBuffer(tGetConnectionIP::tResponse(asked, ip));
            directory->SendPacket(answerTo, answerID, &buffer);
        });
        return;
    }
    case kConnectionIPCode: {
        const auto record = ReadRecord<tGetConnectionIP::tResponse>(data);
        fSwitchDirectory->InformConnectionAddress(static_cast<int32_t>(record.fSwitchID), record.fIP);
        return;
    }
    case kPingCode: {
        const auto record = ReadRecord<tPing>(data);
        // The pong may only go back over the link the ping came from: a ping from link 3 that
        // names switch 4 is refused. A local ping may name any switch.
        if (fromLink && record.fReturnAddress.GetSwitchID() != origin.fLinkSwitchID) {
            Refuse(origin, code, "a ping is answered only on the sender's switch", false);
            return;
        }
        Send(record.fReturnAddress, kPongCode, tPong());
        return;
    }
    case kPongCode:
        // Read only to check the body: one that does not read throws and is refused by
        // HandleMessage, and a good one needs no further action.
        ReadRecord<tPong>(data);
        return;
    default:
        return;
    }
}

}  // namespace nSwitch
