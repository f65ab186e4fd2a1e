/*
 * Fills the current mission log page at the end of a mission and later copies it to the debriefing
 * controls. BuildDebriefing pulls its data through a tDebriefingSource, credits the player for
 * campaign missions, then adds the mission time and the script's debriefing lines. ShowDebriefing
 * reads the same page back and joins each list into one text, so it shows what was built before
 * it. Both return false without a current page. Text is converted from code page 1252 on its way
 * into the page and back on its way out.
 */
#include "missions/Debriefing.h"

#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/String/Cp1252.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptTexts.h"
#include "missions/log/MissionLog.h"
#include "missions/records/MissionSetup.h"
#include "network/UIStrings.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Both ends belong to the campaign range, so mission types 0 and 1 are credited and others are
// not.
constexpr int32_t kFirstCampaignType = 0;
constexpr int32_t kLastCampaignType = 1;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;

tString Narrowed(const std::string& text)
{
    return StringFromCp1252(text);
}

// The key's text followed by the number in decimal.
tString NumberLine(const char* key, int32_t value)
{
    tString line = LookupUIString(key);
    line += std::to_string(value).c_str();
    return line;
}

// The "MissionTime" template with its tag "Time"; the bare time without string tables.
tString TimeLine(const std::string& time)
{
    if (!tStrManagerPart::IsAvailable())
        return Narrowed(time);
    // A template that fails to format costs only the wording: the player still gets the bare time.
    try {
        tFormatStr format;
        format.mAddCharTag("Time", time.c_str());
        tString line;
        format.mFormatVariant(line, "MissionTime", 0);
        return line;
    } catch (const eFormatException&) {
        return Narrowed(time);
    }
}

// The player receives the sum, while the page shows bonus and gain on separate lines. Nothing here
// records that a mission has been credited, so every call goes through AddPrestige again.
void CreditCampaign(tMissionLogPage& page, tDebriefingSource& source, const tMissionSetup& setup, tVQXPlayer& player)
{
    const int32_t gained = source.PrestigeGained();
    const int32_t bonus = source.BonusPrestige();
    const int32_t victory = source.VictoryLevel();
    player.AddPrestige(gained + bonus);
    page.AddPersonalDataLine(NumberLine("BonusPrestige", bonus));
    page.AddPersonalDataLine(NumberLine("PrestigeGained", gained));
    player.SetPreviousAlliedRace(uint32_t(setup.fAlliedRace));
    player.SetPreviousEnemyRace(uint32_t(setup.fEnemyRace));
    player.SetPreviousSystem(uint32_t(setup.fSystem));
    player.SetScriptValues(setup.fScriptValues);
    player.SetPreviousVictoryLevel(uint32_t(victory));
}

// The texts of a list, head first, each followed by a line feed.
std::string Joined(const tMissionLogPage& page, int32_t list)
{
    std::string text;
    // An empty list gives an empty text, which clears what the control showed before.
    for (const tLogMessage* line = page.List(list); line != nullptr; line = line->fNext) {
        text += StringToCp1252(line->GetText());
        text += '\n';
    }
    return text;
}

}  // namespace

tScriptDebriefingSource::tScriptDebriefingSource(tMissionScriptMgr& scripts, tScriptTexts& texts,
                                                 const tMissionDescription* selected, double secondsSinceStart)
    : fScripts(scripts),
      fTexts(texts),
      fSelected(selected),
      fSeconds(secondsSinceStart)
{
}

// Answers null while a film plays back, so BuildDebriefing skips CreditCampaign and a replayed
// mission earns no prestige.
tMissionSetup* tScriptDebriefingSource::SetupRecord()
{
    return fScripts.FilmPlayingBack() ? nullptr : fScripts.GetSetupRecord();
}

int32_t tScriptDebriefingSource::PrestigeGained()
{
    return fScripts.GetPrestigeGained();
}

int32_t tScriptDebriefingSource::BonusPrestige()
{
    return fScripts.GetBonusPrestige();
}

int32_t tScriptDebriefingSource::VictoryLevel()
{
    return fScripts.GetVictoryLevel();
}

int32_t tScriptDebriefingSource::DebriefingCount()
{
    return fScripts.GetDebriefingCount();
}

std::string tScriptDebriefingSource::ExpandedDebriefingLine(int32_t i)
{
    return fTexts.ExpandTokens(fScripts.GetDebriefingLine(i));
}

std::string tScriptDebriefingSource::MissionTitle()
{
    return fTexts.GetMissionTitle(fSelected);
}

std::string DebriefingTime(int32_t seconds)
{
    char text[40];
    // The precision of 2 pads with zeros: 3725 seconds give 01:02:05. Hours may take more digits;
    // the largest int32_t gives 596523:14:07, well within the buffer.
    std::snprintf(text, sizeof text, "%2.2i:%2.2i:%2.2i", int(seconds / kSecondsPerHour),
                  int(seconds % kSecondsPerHour / kSecondsPerMinute), int(seconds % kSecondsPerMinute));
    return text;
}

bool BuildDebriefing(tDebriefingSource& source, tVQXPlayer& player)
{
    tMissionLogPage* page = tMissionLogPage::Current();
    if (page == nullptr)
        return false;
    if (const tMissionSetup* setup = source.SetupRecord();
        setup != nullptr && setup->fMissionType >= kFirstCampaignType && setup->fMissionType <= kLastCampaignType)
        CreditCampaign(*page, source, *setup, player);
    // Whole seconds; a clock that cannot be read as such counts none.
    const double seconds = std::trunc(source.SecondsSinceStart());
    // Converting a double outside the int32_t range is undefined, so the range is tested first. A
    // NaN fails both comparisons and gives 0 as well; 3725.9 has already been cut to 3725.
    const int32_t whole = seconds >= 0.0 && seconds < 2147483647.0 ? int32_t(seconds) : 0;
    page->AddPersonalDataLine(TimeLine(DebriefingTime(whole)));
    // Caps the count at the script manager's line limit; a count of 0 or less runs no pass of the
    // loop.
    const int32_t count = std::min(source.DebriefingCount(), tMissionScriptMgr::kDebriefingLines);
    // Hands the lines over last to first. Joined reads a list from its head, so the order on
    // screen depends on this direction together with where AddScriptLine links a line.
    for (int32_t i = count - 1; i >= 0; --i) {
        const tString line = Narrowed(source.ExpandedDebriefingLine(i));
        tMissionLogPage::AddScriptLine(&line);
    }
    return true;
}

bool ShowDebriefing(tDebriefingSource& source, tDebriefingControls& controls)
{
    const tMissionLogPage* page = tMissionLogPage::Current();
    if (page == nullptr)
        return false;
    // Without a selected mission the title control is not touched and keeps the text it had.
    if (source.MissionSelected())
        controls.SetControlText("DebriefingMissionTitle", source.MissionTitle());
    controls.SetControlText("DebriefingText", Joined(*page, tMissionLogPage::kDebriefingList));
    // Despite its name, this control receives the battle summary list.
    controls.SetControlText("DebriefingMapArea", Joined(*page, tMissionLogPage::kBattleSummaryList));
    controls.SetControlText("DebriefingPersonalData", Joined(*page, tMissionLogPage::kPersonalList));
    return true;
}
