/*
 * Answers a request to create a character. A human's request is tested against the held campaign
 * record and the characters already stored; a computer character skips the tests and touches no
 * campaign. If nothing refuses it, the character is built from the request, added to the database
 * and, for a human, counted in the campaign. The campaign goes back before the answer is sent,
 * whether the request was granted or refused.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <string>

namespace nAsyncDatabaseProcedure {

namespace {

constexpr const char* kSource = "AsyncDatabaseProcedure_CreateCharacter";
constexpr int kCampaignInfoLine = 66;

// A text shorter than the marker compares unequal, because compare() cuts the length down to what
// the text has.
bool StartsWith(const std::string& text, const char* marker)
{
    return text.compare(0, std::char_traits<char>::length(marker), marker) == 0;
}

// The first refusal of a human's creation, or 0.
uint32_t Refusal(tAsyncDatabase& database, const tCampaignInfo& campaign,
                 const nStoredProcedureArguments::tCharacterRequest& request)
{
    const tClientCharacter& character = request.GetCharacter();
    if (!campaign.GetServerPassword().empty() && !campaign.CheckServerPassword(request.GetPassword()))
        return 4;
    if (!campaign.HasRoomForPlayer())
        return 3;
    tCharacterList found;
    database.FindCharacterByLogOn(character.GetLogonName(), found);
    if (!found.empty())
        return 7;
    const std::vector<int32_t>& races = campaign.GetRaceList();
    if (!races.empty() && std::find(races.begin(), races.end(), character.GetRace()) == races.end())
        return 1;
    const std::string name = character.GetCharacterName();
    if (StartsWith(name, tCreateCharacter::kServerMarker) || StartsWith(name, tCreateCharacter::kAICharacterMarker))
        return 6;
    // The list can be used again because it is still empty here: a match on the log-on name has
    // already returned 7.
    database.FindCharacterByName(name, found);
    if (!found.empty())
        return 5;
    return kSuccess;
}

}  // namespace

tCreateCharacter::~tCreateCharacter() = default;

void tCreateCharacter::Serve(nStoredProcedureArguments::tCharacterRequest& request)
{
    const tClientCharacter& asked = request.GetCharacter();
    std::vector<tCampaignInfo> campaigns;
    uint32_t result = kSuccess;
    if (!asked.IsAI()) {
        // The hold spans the room test and AddPlayer below, so two creations cannot both take the
        // last place.
        GetCampaignInfoHeld(campaigns);
        QV_VALIDATE_TEXT_AT(!campaigns.empty(), "campaignInfo", kSource, kCampaignInfoLine);
        if (campaigns.empty())
            return;
        result = Refusal(*fpAsyncDatabase, campaigns.front(), request);
    }
    nStoredProcedureArguments::tCharacterRequest::tCharacterResponse response;
    if (result == kSuccess) {
        tServCharacter character;
        // A computer character has the computer's log-on name, whatever the request says.
        character.SetWONLogon(asked.IsAI() ? tServCharacter::kAILogOnName : asked.GetLogonName());
        character.SetCharacterName(asked.GetCharacterName());
        character.SetRace(asked.GetRace());
        character.SetPoliticalControl(asked.GetRace());
        character.SetRank(0);
        character.SetAI(asked.IsAI());
        character.SetMissionSlotIdx(asked.GetTeam());
        fpAsyncDatabase->AddCharacter(&character);
        // The list stays empty for a computer character, which is therefore not counted.
        if (!campaigns.empty())
            campaigns.front().AddPlayer();
        // Copied after AddCharacter, so that the answer carries the id under which the character
        // is stored.
        response.SetCharacter(character);
    }
    WriteBack(campaigns);  // on every path
    response.SetResult(result);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
