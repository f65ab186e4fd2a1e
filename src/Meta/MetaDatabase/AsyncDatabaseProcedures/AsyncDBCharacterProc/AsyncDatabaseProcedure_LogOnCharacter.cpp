/*
 * Logs on the character of a log-on name, provided the campaign has room, the account has exactly
 * one character that is not logged on, and the user is not banned. These tests first run on unheld
 * copies, so that most refusals need no hold. The character and then the campaign are held, tested
 * again, changed and written back, and the notifier is told last.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncDatabaseProcedure {

using nStoredProcedureArguments::tCharacterRequest;

namespace {

constexpr const char* kNoCampaignInfo = "campaignInfos.begin() != campaignInfos.end()";

}  // namespace

tLogOnCharacter::~tLogOnCharacter() = default;

void tLogOnCharacter::Serve(tCharacterRequest& request)
{
    tCharacterRequest::tCharacterResponse response;
    // A refusal thus returns the character as it was asked for; success replaces it with the
    // stored one.
    response.SetCharacter(request.GetCharacter());
    response.SetResult(LogOn(request, response));
    Answer(request, response);
}

uint32_t tLogOnCharacter::LogOn(const tCharacterRequest& request, tCharacterRequest::tCharacterResponse& response)
{
    const tClientCharacter& asked = request.GetCharacter();
    std::vector<tCampaignInfo> campaigns;
    fpAsyncDatabase->GetCampaignInfo(campaigns, true);
    QV_VALIDATE_TEXT(!campaigns.empty(), kNoCampaignInfo);
    if (campaigns.empty())
        return 2;
    if (!campaigns.front().HasRoomForLoggedOnPlayer())
        return 3;
    tCharacterList found;
    fpAsyncDatabase->FindCharacterByLogOn(asked.GetLogonName(), found);
    if (found.size() != 1)
        return 8;
    if (found.front().IsLoggedOn())
        return 10;
    if (fpAsyncDatabase->IsUserBanned(asked.GetIPAddress(), asked.GetCharacterName(), asked.GetLogonName())) {
        nLog::GeneralStream << nLog::Info
                            << "CS:LogOnCharacter: User is banned from this server: " << asked.GetLogonName() << "@"
                            << asked.GetIPAddress() << nLog::EndMessage;
        return 4;
    }

    // Both tests again under the holds: the copies above may be out of date.
    tServCharacter character;
    fpAsyncDatabase->LockCharacter(&found.front(), &character);
    if (!character.GetID().IsValid())
        return 8;  // removed meanwhile
    Hold(character.GetID());
    if (character.IsLoggedOn()) {
        Release(character);
        return 10;
    }
    // Drops the unheld copy, so that front() below is the held record.
    campaigns.clear();
    GetCampaignInfoHeld(campaigns);
    QV_VALIDATE_TEXT(!campaigns.empty(), kNoCampaignInfo);
    if (campaigns.empty() || !campaigns.front().HasRoomForLoggedOnPlayer()) {
        Release(character);
        // Gives the campaign back unchanged; every exit from here on must return both holds.
        WriteBack(campaigns);
        return campaigns.empty() ? 2 : 3;
    }

    character.SetIPAddress(asked.GetIPAddress());
    character.SetLoggedOn(true);
    character.SetAvailable();
    character.SetMustPlay(false);
    WriteBack(character);
    response.SetCharacter(character);
    campaigns.front().AddLoggedOnPlayer();
    WriteBack(campaigns);
    // Sent after both write-backs, so whoever reacts to the event finds the character logged on.
    tNotifierAgent().NotifyCharacterEvent2(character.GetID());
    return kSuccess;
}

}  // namespace nAsyncDatabaseProcedure
