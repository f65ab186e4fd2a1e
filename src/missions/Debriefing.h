#pragma once
// The debriefing of a battle over the current mission-log page. BuildDebriefing credits
// the local player with a campaign mission's prestige (mission types 0 and 1), copies the
// mission's outcome into the player record and adds the personal lines (bonus, prestige,
// mission time) and the script's expanded debriefing lines to the page; ShowDebriefing
// writes the page's debriefing, battle summary and personal lines into the debriefing
// screen's text controls. Each does nothing without a current page; the screens run
// BuildDebriefing once when they are entered, then ShowDebriefing.
#include <cstdint>
#include <string>

class tMissionDescription;
class tMissionScriptMgr;
class tScriptTexts;
class tVQXPlayer;
struct tMissionSetup;

// What the debriefing reads of the mission: the manager's set-up record (null while a
// film plays or no script is loaded), its outcome and debriefing lines, the selected
// mission's title and the game clock.
class tDebriefingSource {
public:
    virtual ~tDebriefingSource() = default;
    virtual tMissionSetup* SetupRecord() = 0;
    virtual int32_t PrestigeGained() = 0;
    virtual int32_t BonusPrestige() = 0;
    virtual int32_t VictoryLevel() = 0;
    virtual int32_t DebriefingCount() = 0;
    // Line i with its tokens expanded.
    virtual std::string ExpandedDebriefingLine(int32_t i) = 0;
    // False when no mission is selected in the catalogue.
    virtual bool MissionSelected() = 0;
    virtual std::string MissionTitle() = 0;
    // Seconds since the game clock started.
    virtual double SecondsSinceStart() = 0;
};

// The debriefing screen's controls, by name.
class tDebriefingControls {
public:
    virtual ~tDebriefingControls() = default;
    // False (nothing set) when the screen has no control of the name.
    virtual bool SetControlText(const std::string& name, const std::string& text) = 0;
};

// The source over the mission-script manager, its token expansion, the catalogue's
// selection and the clock's seconds.
class tScriptDebriefingSource : public tDebriefingSource {
public:
    tScriptDebriefingSource(tMissionScriptMgr& scripts, tScriptTexts& texts, const tMissionDescription* selected,
                            double secondsSinceStart);
    tMissionSetup* SetupRecord() override;
    int32_t PrestigeGained() override;
    int32_t BonusPrestige() override;
    int32_t VictoryLevel() override;
    int32_t DebriefingCount() override;
    std::string ExpandedDebriefingLine(int32_t i) override;
    bool MissionSelected() override { return fSelected != nullptr; }
    std::string MissionTitle() override;
    double SecondsSinceStart() override { return fSeconds; }

private:
    tMissionScriptMgr& fScripts;
    tScriptTexts& fTexts;
    const tMissionDescription* fSelected;
    double fSeconds;
};

// "hh:mm:ss" of whole seconds (each field at least two digits).
std::string DebriefingTime(int32_t seconds);

// False when there is no current page.
bool BuildDebriefing(tDebriefingSource& source, tVQXPlayer& player);
bool ShowDebriefing(tDebriefingSource& source, tDebriefingControls& controls);
