#pragma once
// The frame the character server's procedures share: the relay and the controller
// (checked when made), the addresses of the servers they ask, sends, and the refusal of
// a request (a Warning, no answer, the procedure ends).
//
// A client's request that finds no character of its own while the account's log-on is
// in progress is held once: the procedure keeps its message and origin and waits for a
// message of code kHeldCode (no state: the states' order is untouched) until the controller says the log-on has ended
// or kLogOnHoldMs pass (ResumeAfter), then runs the message's state again with them; a request still without its
// character is then refused as any other. The relay's cap on a link's live procedures bounds how many wait. A server's
// request naming characters may be held the same way while the log-on of one of them is in progress (HoldForServer),
// and is then answered as the database has it.
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Character/CharacterCtlrS.h"
#include "Meta/Servers/Character/CharacterRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/Streamable.h"
#include "common/Debug/Validate.h"
#include "switch/AsyncProcedure.h"

#include <string>
#include <vector>

namespace nAsyncCharacterProcedures {

// Database procedures.
inline constexpr uint32_t kDbLockTurn = 3;
inline constexpr uint32_t kDbUnlockTurn = 4;
inline constexpr uint32_t kDbFindCharacter = 13;
inline constexpr uint32_t kDbCreateCharacter = 14;
inline constexpr uint32_t kDbLogOn = 15;
inline constexpr uint32_t kDbLogOff = 16;
inline constexpr uint32_t kDbKillOldCharacters = 17;
inline constexpr uint32_t kDbGetCharacters = 18;
inline constexpr uint32_t kDbHumanCharacters = 19;
inline constexpr uint32_t kDbLoggedOnCharacters = 20;
inline constexpr uint32_t kDbCharactersForUpdate = 23;
inline constexpr uint32_t kDbUpdateCharacters = 24;
inline constexpr uint32_t kDbKillCharacters = 25;
inline constexpr uint32_t kDbLoggedOnAIForUpdate = 27;
// Other servers' procedures.
inline constexpr uint32_t kClockRegister = 2;
inline constexpr uint32_t kMatcherClearMission = 5;
inline constexpr uint32_t kMapStartLocation = 9;
inline constexpr uint32_t kMapHex = 10;
inline constexpr uint32_t kMapNearestBase = 25;
inline constexpr uint32_t kShipCreateShips = 2;
inline constexpr uint32_t kShipAssignShip = 8;
// The character server's own.
inline constexpr uint32_t kGetCharacters = 7;
inline constexpr uint32_t kGetCharactersForUpdate = 9;
inline constexpr uint32_t kUpdateCharacters = 10;
inline constexpr uint32_t kAwardMedal = 13;

class tCharacterProcedure : public nSwitch::tAsyncProcedure {
public:
    tCharacterProcedure(tCharacterRelayS* relay, tCharacterCtlrS* ctlr, const char* source, int relayLine, int ctlrLine,
                        const char* relayText = "relay", const char* ctlrText = "ctlr")
        : fRelay(relay),
          fCtlr(ctlr)
    {
        QV_VALIDATE_TEXT_AT(relay != nullptr, relayText, source, relayLine);
        QV_VALIDATE_TEXT_AT(ctlr != nullptr, ctlrText, source, ctlrLine);
    }

protected:
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }
    void SendEmpty(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID)
    {
        if (to.IsValid())
            fRelay->GetSwitchAccess().SendBuffer(*to, messageID, nullptr);
    }
    static tRefPtr<nSwitch::tAddress> Database() { return tAddressMgr::Instance()->GetDataBaseHandlerAddress(); }
    static tRefPtr<nSwitch::tAddress> Map() { return tAddressMgr::Instance()->GetMapRelayAddress(); }
    static tRefPtr<nSwitch::tAddress> Ship() { return tAddressMgr::Instance()->GetShipRelayAddress(); }
    static tRefPtr<nSwitch::tAddress> Matcher() { return tAddressMgr::Instance()->GetMissionMatcherRelayAddress(); }
    static tRefPtr<nSwitch::tAddress> Clock() { return tAddressMgr::Instance()->GetClockRelayAddress(); }
    tRefPtr<nSwitch::tAddress> Self() { return fRelay->GetAddress(); }

    // A Warning naming the origin and the reason; no answer; the procedure ends.
    void Refuse(const std::string& reason)
    {
        fRelay->ReportRefused(GetMessageOrigin(), 0, reason);
        Finish();
    }
    // True for the relay's own sends; otherwise refused.
    bool FromRelayItself()
    {
        if (GetMessageOrigin().fKind == nSwitch::tOrigin::kLocal)
            return true;
        Refuse("only the relay itself sends it");
        return false;
    }
    // A client's record admitted for its own character (invalid when none is logged on);
    // data is the message the state handles, kept when the request is held.
    bool AdmitOwn(nDataStore::tStreamable& record, const nDataStore::tBuffer* data)
    {
        const nSwitch::tOrigin origin = GetMessageOrigin();
        if (origin.fKind != nSwitch::tOrigin::kClient)
            return true;
        const nDatabase::tID own = fCtlr->GetOwnCharacter(origin.fAccount);
        if (!own.IsValid() && Hold(origin, data))
            return false;
        if (fRelay->AdmitClientRecord(record, origin, own)) {
            return true;
        }
        Finish();
        return false;
    }

    // A server's request (not a client's, not the relay's own) naming a character whose
    // log-on is in progress is held once, as a client's is; true while it waits.
    bool HoldForServer(const std::vector<nDatabase::tID>& characters, const nDataStore::tBuffer* data)
    {
        const nSwitch::tOrigin origin = GetMessageOrigin();
        if (origin.fKind != nSwitch::tOrigin::kServer || fHeldOnce)
            return false;
        fHeldOnce = true;
        const std::string account = fCtlr->HoldForCharacterLogOn(characters, GetAddress(), MessageID(kHeldCode));
        if (account.empty())
            return false;
        Wait(origin, account, data);
        return true;
    }

public:
    static constexpr int16_t kHeldCode = 0x7F00;

    void HandleData(int16_t code, const nDataStore::tBuffer* data) override
    {
        // The release is no state of the procedure's (a last state's Next still ends it); a
        // late or foreign release of a request no longer held changes nothing.
        if (code == kHeldCode) {
            if (fWaiting && GetMessageOrigin().fKind == nSwitch::tOrigin::kLocal)
                Release();
            return;
        }
        if (fWaiting)
            throw tAsyncProcedureException();
        fCode = code;
        nSwitch::tAsyncProcedure::HandleData(code, data);
    }

protected:
    tCharacterRelayS* fRelay;
    tCharacterCtlrS* fCtlr;

private:
    bool Hold(const nSwitch::tOrigin& origin, const nDataStore::tBuffer* data)
    {
        if (fHeldOnce)
            return false;
        fHeldOnce = true;
        if (!fCtlr->HoldForLogOn(origin.fAccount, GetAddress(), MessageID(kHeldCode)))
            return false;
        Wait(origin, origin.fAccount, data);
        return true;
    }
    void Wait(const nSwitch::tOrigin& origin, const std::string& account, const nDataStore::tBuffer* data)
    {
        fWaiting = true;
        fHeldOrigin = origin;
        fHeldAccount = account;
        fHasHeldData = data != nullptr;
        if (data != nullptr)
            fHeldData = *data;
        ResumeAfter(tCharacterCtlrS::kLogOnHoldMs, kHeldCode);
    }
    void Release()
    {
        fWaiting = false;
        StopResume();
        fCtlr->ForgetHold(fHeldAccount, MessageID(kHeldCode));
        SetMessageOrigin(fHeldOrigin);
        nSwitch::tAsyncProcedure::HandleData(fCode, fHasHeldData ? &fHeldData : nullptr);
    }

    int16_t fCode = 0;
    bool fHeldOnce = false;
    bool fWaiting = false;
    nSwitch::tOrigin fHeldOrigin;
    std::string fHeldAccount;
    bool fHasHeldData = false;
    nDataStore::tBuffer fHeldData;
};

}  // namespace nAsyncCharacterProcedures
