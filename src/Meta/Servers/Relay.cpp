/*
 * Starts relays, passes messages to their procedures and refuses client requests that break the
 * rules. A client's new request first reserves a place on its link; the procedure made for it is
 * noted through gMaking, and the place is then either exchanged for that live procedure or given
 * back. The remaining checks let other origins through and report a client's refusal through
 * ReportRefused.
 */
#include "Meta/Servers/Relay.h"

#include "Meta/MetaDatabase/StoredProcedures/ClientRequests.h"
#include "common/Database/ID.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"

#include <ostream>
#include <string>

namespace {

// The procedure a client's message is making on this thread, for the cap's count.
struct tMaking {
    tRelay* fRelay;
    int32_t fLink;
    // Stays empty when the message made no client-facing procedure.
    tRefPtr<nSwitch::tAsyncProcedure> fMade;
};

// Points at a local of HandleMessage while that call runs, and is null otherwise.
thread_local tMaking* gMaking = nullptr;

}  // namespace

tRelay::tRelay() : fLock(tThreadState::Instance()->GetValue()), fSwitch(&nSwitch::tSwitchAccess::Get()) {}

tRelay::~tRelay() = default;

void tRelay::Start()
{
    tOptexLock lock(&fLock);
    // Counted before the message is sent, so that HandleMessage finds the start it belongs to.
    fStartsPending.fetch_add(1);
    fSwitch->SendBuffer(*GetAddress(), 0, nullptr, nSwitch::tOrigin::Local());
}

bool tRelay::StartAndWait()
{
    tOptexLock lock(&fLock);
    Start();
    return false;
}

void tRelay::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin)
{
    if (messageID == 0) {
        if (origin.fKind != nSwitch::tOrigin::kLocal) {
            ReportRefused(origin, messageID, "only the relay starts itself");
            return;
        }
        int pending = fStartsPending.load();
        // Takes one start without going below 0. A failed exchange reloads pending, so the loop
        // ends when a start was taken or none is left.
        while (pending > 0 && !fStartsPending.compare_exchange_weak(pending, pending - 1)) {}
        if (pending <= 0) {
            ReportRefused(origin, messageID, "the relay was not started");
            return;
        }
    }
    // IDs that fit in the low 16 bits take a place: 0x2 does, 0x10002 does not and goes straight
    // to the handler at the end.
    if (origin.fKind == nSwitch::tOrigin::kClient && (messageID >> 16) == 0) {
        if (!ReserveClientPlace(origin.fLinkSwitchID)) {
            ReportRefused(origin, messageID,
                          "the link has " + std::to_string(kMaxClientProcedures) + " live requests already");
            return;
        }
        tMaking making{this, origin.fLinkSwitchID, {}};
        gMaking = &making;
        try {
            nSwitch::tAsyncDataHandler::HandleMessage(messageID, data, origin);
        } catch (...) {
            // Cleared on this path too, since making is about to go out of scope, and the place is
            // given back before the exception travels on.
            gMaking = nullptr;
            ReleaseClientPlace(origin.fLinkSwitchID, making.fMade);
            throw;
        }
        gMaking = nullptr;
        ReleaseClientPlace(origin.fLinkSwitchID, making.fMade);
        return;
    }
    nSwitch::tAsyncDataHandler::HandleMessage(messageID, data, origin);
}

void tRelay::AddCreator(int16_t code, tCreator creator, nSwitch::eFacing facing)
{
    if (facing != nSwitch::kClientFacing || !creator) {
        nSwitch::tAsyncDataHandler::AddCreator(code, std::move(creator), facing);
        return;
    }
    nSwitch::tAsyncDataHandler::AddCreator(
        code,
        [this, creator = std::move(creator)] {
            tRefPtr<nSwitch::tAsyncProcedure> made = creator();
            // A procedure made outside a client's message, or for another relay, is not noted.
            if (gMaking != nullptr && gMaking->fRelay == this)
                gMaking->fMade = made;
            return made;
        },
        facing);
}

bool tRelay::ReserveClientPlace(int32_t link)
{
    std::scoped_lock lock(fClientLock);
    tClientProcedures& procedures = fClientProcedures[link];
    // Ended procedures are dropped here, when the link next asks for a place, and not at the
    // moment they end.
    std::erase_if(procedures.fLive,
                  [](const tRefPtr<nSwitch::tAsyncProcedure>& procedure) { return procedure->IsDead(); });
    // Reserved places count as well, so requests being handled at the same time on other threads
    // cannot together pass the cap.
    if (procedures.fLive.size() + procedures.fReserved >= kMaxClientProcedures)
        return false;
    ++procedures.fReserved;
    return true;
}

void tRelay::ReleaseClientPlace(int32_t link, const tRefPtr<nSwitch::tAsyncProcedure>& made)
{
    std::scoped_lock lock(fClientLock);
    tClientProcedures& procedures = fClientProcedures[link];
    // Pairs with one successful ReserveClientPlace. Under the same lock a procedure that is still
    // alive takes over the place, so the total does not dip in between.
    --procedures.fReserved;
    if (made.IsValid() && !made->IsDead())
        procedures.fLive.push_back(made);
    // A link with nothing live or reserved loses its entry, so the map does not keep links that
    // have gone quiet.
    if (procedures.fLive.empty() && procedures.fReserved == 0)
        fClientProcedures.erase(link);
}

bool tRelay::AdmitClientRecord(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin)
{
    return AdmitClientRecord(record, origin, nDatabase::tID());
}

bool tRelay::AdmitClientRecord(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin,
                               const nDatabase::tID& ownCharacter)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return true;
    std::string reason;
    if (nStoredProcedureArguments::AdmitFromClient(record, origin, ownCharacter, reason))
        return true;
    ReportRefused(origin, 0, reason);
    return false;
}

bool tRelay::IsOnClientSwitch(const nSwitch::tOrigin& origin, const nSwitch::tAddress& address, const char* what)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return true;
    // A temporary address is refused even if its switch ID matches.
    if (address.IsValid() && !address.IsTemporary() && address.GetSwitchID() == origin.fLinkSwitchID)
        return true;
    ReportRefused(origin, 0, std::string(what) + " is not published on the client's switch");
    return false;
}

bool tRelay::AnswersOnClientSwitch(const nSwitch::tRequestWithResponse& request, const nSwitch::tOrigin& origin)
{
    // Without a wanted response the return address is not looked at.
    if (origin.fKind != nSwitch::tOrigin::kClient || !request.WantsResponse())
        return true;
    if (request.GetReturnAddress()->GetSwitchID() == origin.fLinkSwitchID)
        return true;
    ReportRefused(origin, 0, "wants its answer on another switch");
    return false;
}

void tRelay::ReportRefused(const nSwitch::tOrigin& origin, uint32_t messageID, const std::string& reason)
{
    // The stream is set back to decimal after the code, so the numbers that follow are not written
    // in hex; code 10 shows as 0xa.
    nLog::GeneralStream << nLog::Warning << "Request from " << origin << " to " << GetUniqueName() << " code 0x"
                        << std::hex << messageID << std::dec << " refused: " << reason << nLog::EndMessage;
}
