// Procedure 0: registers for turn breaks, zeroes the logged-on count of the campaign
// information, registers every human character's log-on relay name (in batches of 199
// and 200, each after a pause of kBatchPauseMs that the procedure resumes from) and
// applies the log-on name translations of "Character/LogonNameTranslations". The relay
// is published when it ends, on every path.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedure.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <map>
#include <vector>

namespace nAsyncCharacterProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Registrations are cut at indexes one short of a multiple of this number, see RegisterBatch.
constexpr uint32_t kBatch = 200;
constexpr uint32_t kBatchPauseMs = 5000;

void Info(const std::string& line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

// States 0 to 4 run in order and end with the list of human characters. RegisterBatch then loops
// through state 8 until all are registered. If translations apply, state 5 takes the answer to the
// deletions, state 6 changes the names and state 7 takes the result. Steps outside the plain order
// are reached with GoToCode.
class tInitialize : public tCharacterProcedure {
public:
    tInitialize(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_Initialize", 37, 38)
    {
        AddState(0, [this](const nDataStore::tBuffer*) {
            // The state moves on before the send, so the reply, which carries MessageID(1), finds
            // state 1 waiting.
            Next();
            const int32_t frequency = fCtlr->GetSettings()->GetTurnFrequency();
            Send(Clock(), kClockRegister,
                 tRegisterForTurnBreakRequest(GetAddress(), MessageID(1), fRelay->GetUniqueName(),
                                              static_cast<uint32_t>(frequency)));
        });
        AddState(1, [this](const nDataStore::tBuffer*) {
            Next();
            // This locks the turn record, so state 2 has to send the matching unlock.
            Send(Database(), kDbLockTurn, tTurnRequest(GetAddress(), MessageID(2)));
        });
        AddState(2, [this](const nDataStore::tBuffer* data) {
            tTurnRequest::tTurnResponse response;
            ReadProcedureRecord(data, response);
            tCampaignInfo info = response.GetCampaignInfo();
            // The relay is not published until this procedure ends, so the count starts from 0.
            // The controller and the database get the same changed copy.
            info.SetPlayersLoggedOnCurrent(0);
            fCtlr->SetCampaignInfo(info);
            Next();
            Send(Database(), kDbUnlockTurn, tTurnRequest(GetAddress(), MessageID(3), info));
        });
        AddState(3, [this](const nDataStore::tBuffer*) {
            Next();
            Send(Database(), kDbHumanCharacters, tGetCharactersRequest(GetAddress(), MessageID(4), false));
        });
        AddState(4, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            fHumans = response.GetCharacters();
            // Without human characters there is nothing to register or rename, so the later states
            // are skipped.
            if (fHumans.empty()) {
                Finish();
                return;
            }
            fRegistered = 0;
            RegisterBatch();
        });
        AddState(5, [this](const nDataStore::tBuffer* data) {
            tKillCharactersRequest::tKillCharactersResponse response;
            ReadProcedureRecord(data, response);
            // The renames are given up when the deletions fail, because the new names may still
            // belong to the characters that were to go.
            if (response.GetResult() != 0) {
                Info("TLN: Failed to delete existing players!!!");
                Finish();
                return;
            }
            Info("TLN: Deleted existing characters.");
            SendRenameQuery();
        });
        AddState(6, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            std::vector<tServCharacter>& characters = response.GetCharacters();
            // An empty list counts as a failure: the query is sent only when fRenames holds at
            // least one ID.
            if (characters.empty()) {
                Info("TLN: Failed to get characters to update!!!");
                Finish();
                return;
            }
            for (tServCharacter& character : characters) {
                // Matched by ID and not by position, so the order of the database's answer does
                // not matter.
                auto rename = fRenames.find(character.GetID());
                if (rename != fRenames.end())
                    character.SetWONLogon(rename->second);
                else
                    Info("TLN: Could not find ID " + std::to_string(character.GetID().Get()) +
                         "in change list. (Current logon name " + character.GetWONLogon() + ")");
            }
            Next();
            tUpdateCharactersRequest update(GetAddress(), MessageID(7));
            // The whole list goes back, including a character that had no entry in fRenames and
            // keeps its name.
            update.AddDatabaseObjectUpdates(characters);
            Send(Database(), kDbUpdateCharacters, update);
        });
        AddState(7, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            // The last answer; the next state is the registration pause, not a step after this one.
            Finish();
            if (response.GetResult() == 0) {
                Info("TLN: Updated characters.");
                Info("TLN: Remember to DELETE these entries once the server has saved the database on");
                Info("TLN: a turn and before restarting!!!!");
            } else {
                Info("TLN: Failed to update characters!!!");
            }
        });
        // The next batch of registrations, after the pause.
        AddState(8, [this](const nDataStore::tBuffer*) { RegisterBatch(); });
        Next();
    }

    // Publishing here and not in a state covers the early exits too, such as an empty character
    // list or a failed deletion.
    void OnEnd() override { fRelay->Register(); }

private:
    // Registers up to the registration before the next multiple of kBatch, then pauses;
    // after the last, the translations.
    void RegisterBatch()
    {
        const size_t total = fHumans.size();
        // From 0 this gives (1 / 200 + 1) * 200 - 1 = 199, from 199 it gives 399. With 450
        // characters the stops are 199, 399 and 450, so the batches hold 199, 200 and 51.
        const size_t stop = std::min<size_t>(total, ((fRegistered + 1) / kBatch + 1) * kBatch - 1);
        fCtlr->RegisterCharacters(fHumans, fRegistered, stop);
        // The range runs from fRegistered up to but not including stop, so stop is also where the
        // next batch begins.
        fRegistered = stop;
        // The pause comes only between batches: exactly 199 characters go on to the translations
        // at once.
        if (fRegistered < total) {
            GoToCode(8);
            ResumeAfter(kBatchPauseMs, 8);
            return;
        }
        Translate();
    }

    // Ends the procedure when no rename applies, otherwise starts the deletions if there are any,
    // or goes straight to the renames.
    void Translate()
    {
        if (!TranslateLogOnNames()) {
            Finish();
            return;
        }
        if (fCharactersToDelete.empty()) {
            SendRenameQuery();
            return;
        }
        // The holders of the new names are deleted first, and state 5 starts the renames only
        // after that has succeeded. This keeps two characters from sharing a log-on name.
        GoToCode(5);
        tKillCharactersRequest kill(GetAddress(), MessageID(5));
        kill.SetCharacterIDs(fCharactersToDelete);
        Send(Database(), kDbKillCharacters, kill);
    }

    // Reads the characters to be renamed for update. It is reached from state 5 after deletions,
    // or directly from Translate when none are needed.
    void SendRenameQuery()
    {
        GoToCode(6);
        std::vector<nDatabase::tID> ids;
        // The map's keys are unique, so no ID is asked for twice.
        for (const auto& [id, name] : fRenames)
            ids.push_back(id);
        Send(Database(), kDbCharactersForUpdate, tGetCharactersRequest(GetAddress(), MessageID(6), ids, false));
    }

    // Fills fRenames and fCharactersToDelete from the settings. The answer is true only if at
    // least one rename came out. A missing section, an empty one and one without a match all give
    // false.
    bool TranslateLogOnNames()
    {
        fTranslations.clear();
        try {
            tServerSettings::Instance()->GetStringMap("Character/LogonNameTranslations", &fTranslations);
        } catch (...) {
            Info("TLN: MISSING [LogonNameTranslations] in Character.gf!!!!");
            return false;
        }
        if (fTranslations.empty())
            return false;
        Info("TLN: Translating logon names...");
        Info("TLN: Remember to DELETE these entries once the server has saved the database on");
        Info("TLN: a turn and before restarting!!!!");
        // Indexes the characters by their present log-on name. If two shared a name, the later one
        // in the list would take the entry.
        for (const tServCharacter& character : fHumans)
            fLogOnNameToID[character.GetWONLogon()] = character.GetID();
        fRenames.clear();
        for (const auto& [from, to] : fTranslations) {
            Info("TLN: " + from + " -> " + to);
            auto found = fLogOnNameToID.find(from);
            // A name that no character has is only logged, and the remaining translations still
            // apply.
            if (found == fLogOnNameToID.end()) {
                Info("TLN:      NOT FOUND");
                continue;
            }
            auto holder = fLogOnNameToID.find(to);
            // The same name, or a new name that already is the receiver's: deleting its
            // holder would delete the receiver.
            if (from == to || (holder != fLogOnNameToID.end() && holder->second == found->second)) {
                Info("TLN:      SKIPPED - same character");
                continue;
            }
            // For "A -> B" with A as character 7 and B as character 9, fRenames[7] becomes "B" and
            // 9 is put on the delete list. If nobody has the name B, only the rename is noted.
            fRenames[found->second] = to;
            if (holder != fLogOnNameToID.end()) {
                fCharactersToDelete.push_back(holder->second);
                Info("TLN:      FOUND - also deleting existing player with new name " + to);
            } else {
                Info("TLN:      FOUND");
            }
        }
        // Entries were present but none could be used, so the database is left alone.
        if (fRenames.empty()) {
            Info("TLN: None found.  Please delete the existing translation entries.");
            return false;
        }
        return true;
    }

    // Read once in state 4, then used by all the batches and by the translation. It must stay
    // unchanged while fRegistered points into it.
    std::vector<tServCharacter> fHumans;
    // Index of the first character not yet registered. It carries the progress across the pauses.
    size_t fRegistered = 0;
    std::map<std::string, std::string> fTranslations;
    std::map<std::string, nDatabase::tID> fLogOnNameToID;
    // The new log-on name for each character ID.
    std::map<nDatabase::tID, std::string> fRenames;
    // Characters that now hold a name which another one is to receive.
    std::vector<nDatabase::tID> fCharactersToDelete;
};

}  // namespace

tRefPtr<nSwitch::tAsyncProcedure> MakeInitialize(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(relay, ctlr));
}

}  // namespace nAsyncCharacterProcedures
