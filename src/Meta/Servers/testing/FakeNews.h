/*
 * Stands in for the database's news and character procedures with answers built in memory. A story
 * reported through 61 is stored in a state shared with the handlers, answered, and then announced
 * through tNotifierAgent; 62 and Stories read that same state. One mutex guards the list, and no
 * answer or notification is sent while it is held. The characters are fixed at construction and
 * need no lock.
 */
#pragma once
// Test support: the database's news and logged-on characters on a fake relay.
//
// tFakeNews: 61 keeps the reported story, answers it and publishes it as added news
// (its ID its place, from 1); 62 answers every kept story; 63 answers result 0. Each
// answer has result 0.
// tFakeCharacters: 20 answers the characters given, whatever was asked.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <memory>
#include <mutex>
#include <vector>

namespace nServerTest {

class tFakeNews {
public:
    explicit tFakeNews(tFakeRelay& database) : fState(std::make_shared<tState>())
    {
        using namespace nStoredProcedureArguments;
        // The handlers hold the state by shared pointer, so it lives on with them should they run
        // after the tFakeNews is gone.
        std::shared_ptr<tState> state = fState;
        database.AnswerWith(61, [state](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tReportNewsRequest report;
            // An unreadable report is neither kept nor answered.
            if (!ReadRecord(received.fBytes, report))
                return;
            uint32_t id = 0;
            {
                std::scoped_lock lock(state->fMutex);
                state->fStories.push_back(report.GetNewsStory());
                // Taken under the same lock as the push, so two reports at once can't get the same
                // ID; the first story gets 1.
                id = static_cast<uint32_t>(state->fStories.size());
            }
            tReportNewsRequest::tReportNewsRequestResponse response(report.GetNewsStory());
            response.SetResult(0);
            report.Respond(response);
            // Comes after the push, so whoever asks for the news on this event finds the story in
            // the list.
            tNotifierAgent().NotifyNewsAdded(nDatabase::tID(id));
        });
        database.AnswerWith(62, [state](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tGetNewsRequest::tGetNewsResponse response;
            {
                std::scoped_lock lock(state->fMutex);
                response.GetNewsStories() = state->fStories;
            }
            response.SetResult(0);
            request.Respond(response);
        });
        database.AnswerResult(63, 0);
    }

    std::vector<tNewsStory> Stories() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fStories;
    }

private:
    struct tState {
        std::mutex fMutex;
        std::vector<tNewsStory> fStories;
    };
    std::shared_ptr<tState> fState;
};

class tFakeCharacters {
public:
    tFakeCharacters(tFakeRelay& database, std::vector<tServCharacter> characters)
    {
        database.AnswerWith(
            20, [characters = std::move(characters)](const nSwitch::tRequestWithResponse& request, const tReceived&) {
                nStoredProcedureArguments::tGetCharactersRequest::tGetCharactersResponse response;
                // Copied, not moved, so a later request gets the full list again.
                response.GetCharacters() = characters;
                response.SetResult(0);
                request.Respond(response);
            });
    }
};

}  // namespace nServerTest
