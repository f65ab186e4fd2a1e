/*
 * Fills a campaign record from a template section, converts its lists and map names to and from
 * single texts, orders records for listings, and keeps the server password and player counts. The
 * template constructor starts from the defaults and lets each key that is present replace one. The
 * text getters feed both comparisons, so a change to a text's format also changes how records
 * compare. The player counts are clamped to the int32_t range here, while the limits are tested
 * separately through the HasRoom methods.
 */
#include "Meta/MetaDatabase/CampaignInfo.h"

#include "Meta/MetaDatabase/CampaignTemplate.h"
#include "Meta/MetaDatabase/RecordAllocators.h"
#include "common/DataStore/Settings.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "platform/PasswordHash.h"

#include <climits>
#include <tuple>

tClassAllocator<tCampaignInfo> gCampaignInfoAllocator;

namespace {

// The section's lookups change nothing in it.
tGFSection& Lookups(const tGFSection& section)
{
    return const_cast<tGFSection&>(section);
}

// A number key's decimal value (leading blanks, a sign, digits); a missing key leaves
// the field, where one shared working text would repeat the previous key's number.
void TakeTemplateNumber(const tGFSection& campaignTemplate, const char* key, int32_t* field)
{
    std::string text;
    if (Lookups(campaignTemplate).GetEntryValue(key, &text))
        *field = tSettings::ToInt(text);
}

// From the position: delimiters skipped, then up to the next delimiter or the end;
// empty at the end of the text.
std::string NextToken(const std::string& text, const char* delimiters, std::size_t* position)
{
    // A token found here has at least one character, so an empty result can only mean the end.
    // With "6  7 " and a blank as delimiter, the calls give "6" (position 1), "7" (position 4),
    // then "" (position 5).
    const std::size_t start = text.find_first_not_of(delimiters, *position);
    if (start == std::string::npos) {
        *position = text.size();
        return std::string();
    }
    const std::size_t end = text.find_first_of(delimiters, start);
    *position = end == std::string::npos ? text.size() : end;
    return text.substr(start, *position - start);
}

}  // namespace

tCampaignInfo::tCampaignInfo() : tDatabaseObject(kVersion) {}

tCampaignInfo::tCampaignInfo(const tGFSection& campaignTemplate) : tCampaignInfo()
{
    tGFSection& section = Lookups(campaignTemplate);
    nCampaignTemplate::TakeTemplateText(section, nCampaignTemplate::kNameKey, &fTemplateName);
    SetDescriptionFromTemplate(campaignTemplate);
    nCampaignTemplate::TakeTemplateText(section, "EarlyMapName", &fEarlyMapName);
    nCampaignTemplate::TakeTemplateText(section, "MidMapName", &fMidMapName);
    nCampaignTemplate::TakeTemplateText(section, "LateMapName", &fLateMapName);
    // Must follow the reading of the template name: a new campaign bears that name until
    // SetCampaignName changes it.
    fCampaignName = fTemplateName;
    TakeTemplateNumber(campaignTemplate, "DifficultyLevel", &fCampaignDifficulty);
    TakeTemplateNumber(campaignTemplate, "Era", &fCampaignEra);
    TakeTemplateNumber(campaignTemplate, "TriggerPrestige", &fTriggerPrestige);
    nCampaignTemplate::TakeTemplateText(section, "TriggerMission", &fTriggerMission);
    // Only the entries' values are kept, in the section's order; their keys are ignored. Without
    // the section the list stays empty.
    if (const tGFSection* missions = section.FindSection("Missions"))
        for (const tGFEntry* entry = missions->FirstEntry(); entry != nullptr; entry = entry->NextEntry())
            fMissionList.push_back(entry->GetValue());
    if (const tGFSection* races = section.FindSection("Races"))
        for (const tGFEntry* entry = races->FirstEntry(); entry != nullptr; entry = entry->NextEntry())
            fRaceList.push_back(tSettings::ToInt(entry->GetValue()));
    std::string password;
    nCampaignTemplate::TakeTemplateText(section, "ServerPassword", &password);
    // The clear text stays in the local variable and only its hash reaches the record. A failed
    // hash throws out of the constructor, so no campaign is created.
    SetServerPassword(password);
}

tCampaignInfo::~tCampaignInfo() = default;

// The password part compares the stored hash texts, not the passwords. The status and extra texts
// are the same for all records and so never decide.
bool tCampaignInfo::operator==(const tCampaignInfo& other) const
{
    return fTemplateName == other.fTemplateName && GetMapNamesText() == other.GetMapNamesText() &&
           fDescription == other.fDescription && GetStatusText() == other.GetStatusText() &&
           GetRaceListText() == other.GetRaceListText() && fServerPassword == other.fServerPassword &&
           GetExtraText() == other.GetExtraText() && fPlayersCurrent == other.fPlayersCurrent &&
           fPlayersLoggedOnMax == other.fPlayersLoggedOnMax && fServerVersion == other.fServerVersion &&
           fValidClientVersion == other.fValidClientVersion;
}

bool tCampaignInfo::operator<(const tCampaignInfo& other) const
{
    // The tuple holds the same eleven parts as operator==, so two records of which neither is less
    // are also equal. make_tuple stores copies, which the texts returned by value need in order to
    // outlive the lambda.
    const auto key = [](const tCampaignInfo& info) {
        return std::make_tuple(info.fTemplateName, info.GetMapNamesText(), info.fPlayersCurrent, info.fDescription,
                               info.GetStatusText(), info.GetRaceListText(), info.fServerPassword, info.GetExtraText(),
                               info.fPlayersLoggedOnMax, info.fServerVersion, info.fValidClientVersion);
    };
    return key(*this) < key(other);
}

void tCampaignInfo::SetDescriptionFromTemplate(const tGFSection& campaignTemplate)
{
    nCampaignTemplate::TakeTemplateText(Lookups(campaignTemplate), "Description", &fDescription);
}

std::string tCampaignInfo::GetMapNamesText() const
{
    // Both blanks are written even around empty names, so SetMapNamesFromText accepts the result.
    // The names come back unchanged only if the early and middle ones hold no blank: "Big Map",
    // "M", "L" would return as "Big", "Map", "M L".
    return fEarlyMapName + " " + fMidMapName + " " + fLateMapName;
}

void tCampaignInfo::SetMapNamesFromText(const std::string& text)
{
    const std::size_t first = text.find(' ');
    // Without a first blank the search is skipped, since npos + 1 wraps to 0 and would start again
    // at the beginning.
    const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second == std::string::npos)
        throw nException::tBaseException("tCampaignInfo: a map names text needs two blanks", QV_SOURCE_FILE, __LINE__);
    fEarlyMapName = text.substr(0, first);
    // Two adjacent blanks give an empty middle name: in "A  C" they stand at 1 and 2, so the
    // length is 2 - 1 - 1 = 0.
    fMidMapName = text.substr(first + 1, second - first - 1);
    fLateMapName = text.substr(second + 1);
}

std::string tCampaignInfo::GetRaceListText() const
{
    std::string text;
    for (const int32_t race : fRaceList)
        text += std::to_string(race) + " ";
    return text;
}

void tCampaignInfo::SetRaceListFromText(const std::string& text)
{
    // The text replaces the list rather than adding to it. The blank that GetRaceListText leaves
    // at the end yields no extra race: "6 7 " gives 6 and 7.
    fRaceList.clear();
    std::size_t position = 0;
    for (std::string token = NextToken(text, " ", &position); !token.empty(); token = NextToken(text, " ", &position))
        fRaceList.push_back(tSettings::ToInt(token));
}

const std::string& tCampaignInfo::GetStatusText() const
{
    // The result is a reference, so the string has to outlive the call.
    static const std::string status = kStatusText;
    return status;
}

const std::string& tCampaignInfo::GetExtraText() const
{
    static const std::string extra;
    return extra;
}

void tCampaignInfo::SetServerPassword(const std::string& password)
{
    // An empty field is the mark for no password, which CheckServerPassword relies on, so "" is
    // stored as it is and never hashed.
    if (password.empty()) {
        fServerPassword.clear();
        return;
    }
    // Hashed into a local first, so that a failure leaves the previous password in force.
    std::string hash = nPlatform::HashPassword(password);
    // Without a salt the campaign would silently have no password at all.
    if (hash.empty())
        throw nException::tBaseException("tCampaignInfo: the server password could not be hashed", QV_SOURCE_FILE,
                                         __LINE__);
    fServerPassword = std::move(hash);
}

bool tCampaignInfo::CheckServerPassword(const std::string& password) const
{
    if (fServerPassword.empty())
        return password.empty();
    return nPlatform::CheckPassword(password, fServerPassword);
}

int32_t tCampaignInfo::AddPlayer()
{
    // Incrementing INT32_MAX would be signed overflow, so the count stays there and is returned
    // unchanged. fPlayersMax isn't tested here.
    if (fPlayersCurrent < INT32_MAX)
        ++fPlayersCurrent;
    return fPlayersCurrent;
}

int32_t tCampaignInfo::AddLoggedOnPlayer()
{
    // Counted apart from fPlayersCurrent: logging on or off doesn't change the number of players,
    // nor the other way round.
    if (fPlayersLoggedOnCurrent < INT32_MAX)
        ++fPlayersLoggedOnCurrent;
    return fPlayersLoggedOnCurrent;
}

int32_t tCampaignInfo::RemovePlayer()
{
    // A negative count, which SetPlayersCurrent accepts, is also brought back to 0: -3 becomes 0,
    // not -4.
    fPlayersCurrent = fPlayersCurrent > 0 ? fPlayersCurrent - 1 : 0;
    return fPlayersCurrent;
}

int32_t tCampaignInfo::RemoveLoggedOnPlayer()
{
    fPlayersLoggedOnCurrent = fPlayersLoggedOnCurrent > 0 ? fPlayersLoggedOnCurrent - 1 : 0;
    return fPlayersLoggedOnCurrent;
}
