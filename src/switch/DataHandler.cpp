/*
 * Runs a data handler's packets on the thread pool and decides when the handler may be deleted.
 * ReceivePacket counts a packet in and queues a job, RunPacket hands it to HandleMessage, and
 * EndPacket counts it out. Once deletion is requested no new packet is counted, and whoever brings
 * the count to zero deletes the handler. The count and the request change together under fLock;
 * the address has a lock of its own.
 */
#include "switch/DataHandler.h"

#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/OwnedJob.h"
#include "switch/SwitchAccess.h"
#include "switch/SwitchThreadState.h"

#include <sstream>
#include <string>

namespace nSwitch {

namespace {

constexpr const char* kDataHandlerSource = "DataHandler";
// Passed to the checks below as fixed positions, so they do not follow when the code moves.
constexpr int kDeleteCountLine = 79;
constexpr int kEndPacketCountLine = 145;
constexpr int kUpdateAddressLine = 205;

}  // namespace

// One accepted packet of a handler, run on the pool.
class tDataHandler::tPacketJob : public tOwnedJob {
public:
    tPacketJob(tDataHandler* handler, const tRefPtr<tPacket>& packet) : fHandler(handler), fPacket(packet) {}

protected:
    void Run() override
    {
        // The job's handle is given up inside: the packet is settled before the handler
        // may be deleted.
        tRefPtr<tPacket> packet(std::move(fPacket));
        fHandler->RunPacket(packet);
    }

private:
    tDataHandler* fHandler;  // kept alive by the packet count
    tRefPtr<tPacket> fPacket;
};

// The address lock takes its spin count from fLock, so fLock must be declared, and thus built,
// first.
tDataHandler::tDataHandler() : fLock(tSwitchThreadState::Instance()->GetValue()), fAddressLock(fLock.GetSpinCount()) {}

tDataHandler::~tDataHandler()
{
    if (IsRegistered())
        tSwitchAccess::Get().ObjectClosed(this);
    // Derived destructors have already run when the flag is set, but this class's own members are
    // still to be destroyed. The flag must outlive the handler.
    if (fDeletedFlag != nullptr)
        fDeletedFlag->store(true, std::memory_order_release);
}

// True means that no packet was counted and the caller must delete the handler. False means that
// deletion is taken care of, here or by the last packet, and the caller must not touch the handler
// again.
bool tDataHandler::RequestDelete(std::atomic<bool>* deleted)
{
    {
        tOptexLock lock(&fLock);
        fDeletedFlag = deleted;
        if (deleted != nullptr)
            deleted->store(false, std::memory_order_release);
        fDeleteRequested.store(true, std::memory_order_release);
        const int32_t count = fWorkingOnPacketCount.load(std::memory_order_acquire);
        QV_VALIDATE_TEXT_AT(count >= 0, "fWorkingOnPacketCount >= 0", kDataHandlerSource, kDeleteCountLine);
        if (count <= 0)
            return true;
        // Held while the switch closes the handler, so that the last job cannot
        // delete it under the call.
        fWorkingOnPacketCount.fetch_add(1, std::memory_order_acq_rel);
    }
    tSwitchAccess::Get().ObjectClosed(this);
    // With one packet running, the count went from 1 to 2. If that packet is still running, this
    // call leaves 1 and the job deletes later; if it has ended meanwhile, this call reaches 0 and
    // deletes here.
    if (EndPacket())
        delete this;
    return false;
}

// Returns true when no packet is counted, so the caller may delete at once. Unlike RequestDelete
// it neither closes the handler with the switch nor sets a flag.
bool tDataHandler::DetachForDelete()
{
    tOptexLock lock(&fLock);
    fDeleteRequested.store(true, std::memory_order_release);
    return fWorkingOnPacketCount.load(std::memory_order_acquire) <= 0;
}

bool tDataHandler::BeginPacket()
{
    // Testing the request and counting under the same lock as RequestDelete means a packet is
    // either seen by the deletion or refused.
    tOptexLock lock(&fLock);
    if (fDeleteRequested.load(std::memory_order_acquire))
        return false;
    fWorkingOnPacketCount.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool tDataHandler::BeginDelivery(uint32_t messageID)
{
    {
        tOptexLock lock(&fLock);
        if (!fDeleteRequested.load(std::memory_order_acquire)) {
            fWorkingOnPacketCount.fetch_add(1, std::memory_order_acq_rel);
            return true;
        }
    }
    // Logged after the block has ended, so fLock is not held while writing.
    LogRefusedPacket(messageID);
    return false;
}

void tDataHandler::LogRefusedPacket(uint32_t messageID) const
{
    nLog::InfoStream << fUniqueName << " received packet " << messageID << " while waiting to be deleted"
                     << nLog::EndMessage;
}

bool tDataHandler::IsBusy() const
{
    return false;
}

// True tells the caller to delete the handler, and the lock is already released by then. Each
// successful BeginPacket or BeginDelivery needs exactly one call.
bool tDataHandler::EndPacket()
{
    tOptexLock lock(&fLock);
    // fetch_sub returns the old count, hence the further 1 taken off: from 1 it gives 0.
    const int32_t count = fWorkingOnPacketCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    QV_VALIDATE_TEXT_AT(count >= 0, "fWorkingOnPacketCount >= 0", kDataHandlerSource, kEndPacketCountLine);
    return count == 0 && fDeleteRequested.load(std::memory_order_acquire);
}

bool tDataHandler::IsReady()
{
    return true;
}

void tDataHandler::RegisterCreators() {}

void tDataHandler::ReceivePacket(const tRefPtr<tPacket>& packet)
{
    if (!packet.IsValid())
        return;
    if (!BeginPacket()) {
        LogRefusedPacket(packet->fMessageID);
        return;
    }
    try {
        tOwnedJob::Queue(new tPacketJob(this, packet));
    } catch (...) {
        // No job will count this packet out, so it is done here. A deletion requested meanwhile
        // may fall to this call, and the rethrow uses no member.
        if (EndPacket())
            delete this;
        throw;
    }
}

void tDataHandler::RunPacket(const tRefPtr<tPacket>& packet)
{
    // Whatever happens below, the packet is released and counted out; the last packet
    // of a handler waiting for deletion deletes it.
    struct tSettle {
        tDataHandler* fHandler;
        tRefPtr<tPacket> fPacket;
        ~tSettle()
        {
            fPacket.Reset();
            if (fHandler->EndPacket())
                delete fHandler;
        }
    } settle{this, packet};

    const uint32_t messageID = packet->fMessageID;
    // Catches packets that were queued before the request; returning still counts them out through
    // settle.
    if (IsDeleteRequested()) {
        nLog::InfoStream << GetUniqueName() << " skipped handling packet " << messageID
                         << " while waiting to be deleted" << nLog::EndMessage;
        return;
    }
    try {
        HandleMessage(messageID, packet->GetData(), packet->fOrigin);
    } catch (const nException::tBaseException& exception) {
        std::ostringstream heading;
        heading << "Exception caught in tDataHandler::RunPacket, and was thrown out (" << GetUniqueName() << ", packet "
                << messageID << ")";
        exception.Report(heading.str().c_str());
    }
}

tRefPtr<tAddress> tDataHandler::Register()
{
    tSwitchAccess::Get().PublishHandler(GetUniqueName(), this);
    return GetAddress();
}

tUniqueName tDataHandler::GetUniqueName() const
{
    return fUniqueName;
}

tRefPtr<tAddress> tDataHandler::GetAddress() const
{
    tOptexLock lock(&fAddressLock);
    return fAddress;
}

// Takes no lock; tCreateHandler::Create calls it before the switch knows the handler.
void tDataHandler::SetUniqueName(const tUniqueName& name)
{
    fUniqueName = name;
}

void tDataHandler::SetRegistered(const tRefPtr<tAddress>& address)
{
    tOptexLock lock(&fAddressLock);
    fRegistered.store(true, std::memory_order_release);
    fAddress = address;
}

void tDataHandler::ClearRegistered()
{
    // Declared before the lock and so destroyed after it: the old address is released once
    // fAddressLock is free.
    tRefPtr<tAddress> released;
    tOptexLock lock(&fAddressLock);
    fRegistered.store(false, std::memory_order_release);
    released.Swap(fAddress);
}

void tDataHandler::UpdateAddress(const tRefPtr<tAddress>& address)
{
    tOptexLock lock(&fAddressLock);
    QV_VALIDATE_TEXT_AT(IsRegistered(), "fRegistered", kDataHandlerSource, kUpdateAddressLine);
    fAddress = address;
}

}  // namespace nSwitch
