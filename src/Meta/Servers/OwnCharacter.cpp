/*
 * Checks in two steps that a client's request names its own character. AskOwnCharacter admits the
 * record and sends the question, and the calling procedure waits in the state it chose;
 * ConfirmOwnCharacter then judges the answer. Between the two the procedure has to keep the origin
 * and the character ID, since both are passed in again.
 */
#include "Meta/Servers/OwnCharacter.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Exception.h"
#include "switch/SwitchAccess.h"

#include <string>

namespace nOwnCharacter {

namespace {

constexpr uint32_t kGetClientCharacter = 8;

}  // namespace

eCheck AskOwnCharacter(tRelay& relay, nSwitch::tAsyncProcedure& procedure, nDataStore::tStreamable& record,
                       const nSwitch::tOrigin& origin, const nDatabase::tID& character, int16_t answerCode)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return kNotNeeded;
    if (!relay.AdmitClientRecord(record, origin, character))
        return kRefused;
    const tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
    if (!characters.IsValid()) {
        relay.ReportRefused(origin, 0, "the character server is not known");
        return kRefused;
    }
    // The procedure moves to the waiting state before the question is sent, so the answer cannot
    // come in ahead of it.
    procedure.GoToCode(answerCode);
    relay.GetSwitchAccess().Send(*characters, kGetClientCharacter,
                                 nStoredProcedureArguments::tGetClientCharacterRequest(
                                     procedure.GetAddress(), procedure.MessageID(answerCode), {character}, false));
    return kAsked;
}

bool ConfirmOwnCharacter(tRelay& relay, const nDataStore::tBuffer* answer, const nSwitch::tOrigin& origin,
                         const nDatabase::tID& character)
{
    using nStoredProcedureArguments::tGetClientCharacterRequest;
    tGetClientCharacterRequest::tGetClientCharacterResponse response;
    std::string reason;
    // An answer that does not read counts as a refusal here, so the exception does not leave the
    // function.
    try {
        ReadProcedureRecord(answer, response);
        const std::vector<tClientCharacter>& found = response.GetCharacters();
        // The result, the count and the ID are tested first, so front() is reached only when there
        // is exactly one character. An empty account is refused outright, as it would otherwise
        // match an empty logon name.
        if (response.GetResult() != 0 || found.size() != 1 || found.front().GetID() != character)
            reason = "names character " + std::to_string(character.Get()) + ", which is not logged on";
        else if (origin.fAccount.empty() || found.front().GetLogonName() != origin.fAccount)
            reason = "names character " + std::to_string(character.Get()) + ", not its own";
    } catch (const nException::tBaseException&) {
        reason = "the character server's answer does not read";
    }
    if (reason.empty())
        return true;
    relay.ReportRefused(origin, 0, reason);
    return false;
}

}  // namespace nOwnCharacter
