#pragma once
// One character's mission list: every loaded mission is scored for the main character
// (fleet against the primary team, politics and terrain of its hex, how recently it was
// played) and for the characters standing near (relationship and fleet per team), and
// between one and the match reason's profile count of missions are appended to the
// prepared-missions record as profiles. The starbase construction, the campaign's
// trigger mission and the character's next mission in a sequence are forced.
//
// Team kinds and relation codes are the ones the scripts give; race 15 is a hex nobody
// holds, 8 and 9 the Marauth and monsters. Draws come from the controller's seam (a draw
// below n <= 0 is 0, so nothing is taken modulo 0).
//
// Safe forms: a zero NumMissionsTracked leaves the recently-played score unreduced; the
// Monte-Carlo draws run only for a best total of at least 1; the best ally scores
// MaxRelationShipScore, other allies DecentAllyOfScore, neutrals PoorAllyOfScore,
// enemies, Marauth and monsters 0; a missing tension entry reads NeutralRatio (reported);
// a race past 31 counts as outside every race mask.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/ServCharacter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tMissionMatcherCtlrS;
class tMissionMatcherSettings;

namespace nAsynchMissionProcedures {

struct tFleet;

// What the task reads of the matching step that runs it.
class tMatchSubject {
public:
    virtual ~tMatchSubject() = default;
    virtual const tServCharacter& GetMainCharacter() const = 0;
    virtual const tMetaMapHex& GetHex() const = 0;
    virtual uint32_t GetMatchReason() const = 0;
    virtual std::string GetLogPrefix() const = 0;
    // The tension row of the main character's empire; null when the matrix has none.
    virtual const tPoliticalTensionMatrix::tPoliticalTensionVector* GetTensionRow() const = 0;
};

enum tTeamKind : int32_t { kTeamKindNone = 0, kTeamKindOptional = 1, kTeamKindPrimary = 2, kTeamKindBestCandidate = 3 };
enum tTeamRelation : uint32_t {
    kTeamRelationOwnEmpire = 0x10000,
    kTeamRelationEnemyOf = 0x20000,
    kTeamRelationWorstEnemyOf = 0x30000,
    kTeamRelationAllyOf = 0x40000,
    kTeamRelationBestAllyOf = 0x50000,
    kTeamRelationAnyRace = 0x60000,
    kTeamRelationOtherRace = 0x70000,
};
inline constexpr const char* kStarbaseMission = "Met_StarbaseConstruction";

// 1 when the hex value and the location's mask pair up, -1 when the mask asks for a
// kind the hex lacks, 0 when it asks for none.
int32_t MatchBaseType(uint32_t value, uint32_t mask);
int32_t MatchPlanetType(uint32_t value, uint32_t mask);
int32_t MatchTerrainType(uint32_t value, uint32_t mask);

class tTaskDetermineMissionList {
public:
    tTaskDetermineMissionList(tPreparedMissions& prepared, tMissionMatcherCtlrS& controller,
                              const tMatchSubject& subject);
    virtual ~tTaskDetermineMissionList();

    // True when at least one profile was filled and appended.
    bool Run();

    // The main character's score of each working mission, in their order.
    std::vector<int32_t> MainScores() const;

    tTaskDetermineMissionList(const tTaskDetermineMissionList&) = delete;
    tTaskDetermineMissionList& operator=(const tTaskDetermineMissionList&) = delete;

private:
    int32_t ProfilesForReason() const;
    int32_t Draw(int32_t below) const;
    float Fraction() const;
    void BuildTeams();
    int32_t FindMission(const std::string& name) const;
    int32_t StarbaseRule() const;
    int32_t TriggerRule();
    int32_t SequenceRule() const;
    bool FillOutMissionProfile(size_t position, int32_t forced);
    int32_t MainScore(const tMissionProfile::tMissionInfo& info) const;
    struct tNearbyScoring;
    // Made when the nearby characters are first scored; they stay the same for the run.
    tNearbyScoring& NearbyScoring();
    float NearbyTension(tNearbyScoring& scoring, int32_t race) const;
    int32_t OtherScore(tMissionProfile::tMissionInfo& info);
    // Of a nearby character serving the race.
    int32_t RelationshipScore(tNearbyScoring& s, int32_t race, const tTeamInfo& team) const;
    int32_t FleetScore(const tNearbyScoring& scoring, const tFleet& fleet, const tTeamInfo& team, int32_t flags) const;
    // The tension of the main empire toward race (NeutralRatio when the row lacks it).
    float Tension(int32_t race) const;
    bool HoldsBaseShip(const tServCharacter& character) const;

    tPreparedMissions& fPrepared;
    tMissionMatcherCtlrS& fController;
    const tMissionMatcherSettings& fSettings;
    const tMatchSubject& fSubject;
    std::vector<tMissionProfile::tMissionInfo> fWorkingMissionInfoVector;
    std::unique_ptr<tNearbyScoring> fNearbyScoring;
};

}  // namespace nAsynchMissionProcedures
