/*
 * Logs off the character of a log-on name and takes one player off the campaign's logged-on count.
 * The character is found in an unheld copy, then locked and tested again before it changes.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

using nStoredProcedureArguments::tCharacterRequest;

tLogOffCharacter::~tLogOffCharacter() = default;

void tLogOffCharacter::Serve(tCharacterRequest& request)
{
    tCharacterRequest::tCharacterResponse response;
    response.SetResult(LogOff(request, response));
    Answer(request, response);
}

// Returns the result code; the response gets the character only on success.
uint32_t tLogOffCharacter::LogOff(const tCharacterRequest& request, tCharacterRequest::tCharacterResponse& response)
{
    tCharacterList found;
    fpAsyncDatabase->FindCharacterByLogOn(request.GetCharacter().GetLogonName(), found);
    if (found.size() != 1)
        return 8;
    if (!found.front().IsLoggedOn())
        return 9;
    tServCharacter character;
    // Fills character with the current record, which may differ from the copy found above.
    fpAsyncDatabase->LockCharacter(&found.front(), &character);
    if (!character.GetID().IsValid())
        return 8;  // removed meanwhile
    Hold(character.GetID());
    if (!character.IsLoggedOn()) {
        Release(character);  // another log-off came first
        return 9;
    }
    character.SetLoggedOn(false);
    character.SetMustPlay(false);
    // The character goes back before the campaign is taken, so the two are not held together.
    WriteBack(character);
    response.SetCharacter(character);

    std::vector<tCampaignInfo> campaigns;
    GetCampaignInfoHeld(campaigns);
    QV_VALIDATE_TEXT(!campaigns.empty(), "campaignInfos.begin() != campaignInfos.end()");
    if (!campaigns.empty())
        campaigns.front().RemoveLoggedOnPlayer();
    WriteBack(campaigns);
    return kSuccess;
}

}  // namespace nAsyncDatabaseProcedure
