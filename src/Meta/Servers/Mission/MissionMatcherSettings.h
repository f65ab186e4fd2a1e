#pragma once
// The mission matcher's settings, read once when its controller is made: the scripts
// folder, then one value per key of the list below (type, getter name, key, default). A
// key that is missing or of another type leaves the default; a text key takes the entry's
// text whatever its type. "MissionMatching/Backgrounds" gives its text entries in file
// order up to the first of another type, names beside values.
//
// Safe form: "TurnBreakRatio" is kept within 0 to kMaxTurnBreakRatio (negative or not
// finite: 0), with a Warning, so a turn break queues at most four events per logged-on
// character.
//
// Lock: its own, taken by Load and by each getter while it copies one value; the
// background lists do not change after Load, so the references handed out stay valid.
#include "common/Thread/Optex.h"

#include <cstdint>
#include <string>
#include <vector>

// X(type, name, key, default): the getter is Get<name>.
#define QV_MISSION_MATCHER_SETTINGS(X)                                                                                 \
    X(float, TurnBreakRatio, "MissionMatching/Turnbreak/TurnBreakRatio", 0.0f)                                         \
    X(int32_t, EnemyHexBonus, "MissionMatching/ScreenForMatch/EnemyHexBonus", 45)                                      \
    X(int32_t, NeutralHexBonus, "MissionMatching/ScreenForMatch/NeutralHexBonus", 25)                                  \
    X(int32_t, BonusForNearbyForeignCharacters, "MissionMatching/ScreenForMatch/BonusForNearbyForeignCharacters", 100) \
    X(int32_t, ChanceMove, "MissionMatching/ScreenForMatch/ChanceMove", 0)                                             \
    X(int32_t, ChanceLogon, "MissionMatching/ScreenForMatch/ChanceLogon", 0)                                           \
    X(int32_t, ChanceTurnBreak, "MissionMatching/ScreenForMatch/ChanceTurnBreak", 0)                                   \
    X(int32_t, ChanceMissionComplete, "MissionMatching/ScreenForMatch/ChanceMissionComplete", 0)                       \
    X(int32_t, ChanceMissionForfeit, "MissionMatching/ScreenForMatch/ChanceMissionForfeit", 0)                         \
    X(int32_t, ChanceGoalExpired, "MissionMatching/ScreenForMatch/ChanceGoalExpired", 0)                               \
    X(int32_t, ChanceGoalComplete, "MissionMatching/ScreenForMatch/ChanceGoalComplete", 0)                             \
    X(int32_t, ChanceGoalInvalid, "MissionMatching/ScreenForMatch/ChanceGoalInvalid", 0)                               \
    X(int32_t, RadiusForMatching, "MissionMatching/Environment/RadiusForMatching", 0)                                  \
    X(int32_t, ProfilesMove, "MissionMatching/MissionProfiles/Move", 0)                                                \
    X(int32_t, ProfilesLogon, "MissionMatching/MissionProfiles/Logon", 0)                                              \
    X(int32_t, ProfilesTurnBreak, "MissionMatching/MissionProfiles/TurnBreak", 0)                                      \
    X(int32_t, ProfilesGoalComplete, "MissionMatching/MissionProfiles/GoalComplete", 0)                                \
    X(int32_t, ProfilesGoalExpired, "MissionMatching/MissionProfiles/GoalExpired", 0)                                  \
    X(int32_t, ProfilesGoalInvalid, "MissionMatching/MissionProfiles/GoalInvalid", 0)                                  \
    X(int32_t, ProfilesMissionComplete, "MissionMatching/MissionProfiles/MissionComplete", 0)                          \
    X(int32_t, ProfilesMissionForfeit, "MissionMatching/MissionProfiles/MissionForfeit", 0)                            \
    X(float, ByMainCharacter, "MissionMatching/MissionScoring/ByMainCharacter", 0.0f)                                  \
    X(float, ByOtherCharacters, "MissionMatching/MissionScoring/ByOtherCharacters", 0.0f)                              \
    X(int32_t, MonteCarloMissionSelect, "MissionMatching/MissionScoring/MonteCarloMissionSelect", 0)                   \
    X(int32_t, MaxMonteCarloTries, "MissionMatching/MissionScoring/MaxMonteCarloTries", 0)                             \
    X(int32_t, MaxRelationShipScore, "MissionMatching/RelationshipScoring/MaxRelationShipScore", 0)                    \
    X(int32_t, PoorEnemyOfScore, "MissionMatching/RelationshipScoring/PoorEnemyOfScore", 100)                          \
    X(int32_t, PoorAllyOfScore, "MissionMatching/RelationshipScoring/PoorAllyOfScore", 100)                            \
    X(int32_t, DecentWorstEnemyScore, "MissionMatching/RelationshipScoring/DecentWorstEnemyScore", 300)                \
    X(int32_t, DecentAllyOfScore, "MissionMatching/RelationshipScoring/DecentAllyOfScore", 200)                        \
    X(int32_t, MaxLastPlayedScore, "MissionMatching/RecentlyPlayedScoring/MaxLastPlayedScore", 0)                      \
    X(int32_t, NumMissionsTracked, "MissionMatching/RecentlyPlayedScoring/NumMissionsTracked", 0)                      \
    X(int32_t, PlanetTypeScoreForMatching, "MissionMatching/TerrainScoring/PlanetTypeScoreForMatching", 5000)          \
    X(int32_t, BaseTypeScoreForMatching, "MissionMatching/TerrainScoring/BaseTypeScoreForMatching", 5000)              \
    X(int32_t, TerrainTypeScoreForMatching, "MissionMatching/TerrainScoring/TerrainTypeScoreForMatching", 100)         \
    X(int32_t, BonusForExactPoliticalMatch, "MissionMatching/PoliticsScoring/BonusForExactPoliticalMatch", 1000)       \
    X(int32_t, LookingForOwnHexInOwn, "MissionMatching/PoliticsScoring/LookingForOwnHexInOwn", 1000)                   \
    X(int32_t, LookingForOwnHexInAlly, "MissionMatching/PoliticsScoring/LookingForOwnHexInAlly", 500)                  \
    X(int32_t, LookingForOwnHexInNeutral, "MissionMatching/PoliticsScoring/LookingForOwnHexInNeutral", 0)              \
    X(int32_t, LookingForOwnHexInEnemy, "MissionMatching/PoliticsScoring/LookingForOwnHexInEnemy", -10000)             \
    X(int32_t, LookingForEnemyHexInOwn, "MissionMatching/PoliticsScoring/LookingForEnemyHexInOwn", -10000)             \
    X(int32_t, LookingForEnemyHexInAlly, "MissionMatching/PoliticsScoring/LookingForEnemyHexInAlly", -300)             \
    X(int32_t, LookingForEnemyHexInNeutral, "MissionMatching/PoliticsScoring/LookingForEnemyHexInNeutral", 0)          \
    X(int32_t, LookingForEnemyHexInEnemy, "MissionMatching/PoliticsScoring/LookingForEnemyHexInEnemy", 1000)           \
    X(int32_t, LookingForAllyHexInOwn, "MissionMatching/PoliticsScoring/LookingForAllyHexInOwn", 100)                  \
    X(int32_t, LookingForAllyHexInAlly, "MissionMatching/PoliticsScoring/LookingForAllyHexInAlly", 1000)               \
    X(int32_t, LookingForAllyHexInNeutral, "MissionMatching/PoliticsScoring/LookingForAllyHexInNeutral", 300)          \
    X(int32_t, LookingForAllyHexInEnemy, "MissionMatching/PoliticsScoring/LookingForAllyHexInEnemy", 0)                \
    X(int32_t, GoodBPVScore, "MissionMatching/FleetScoring/GoodBPVScore", 1000)                                        \
    X(int32_t, TooWeakBPVScore, "MissionMatching/FleetScoring/TooWeakBPVScore", 300)                                   \
    X(int32_t, TooStrongBPV, "MissionMatching/FleetScoring/TooStrongBPV", 0)                                           \
    X(int32_t, GoodShipCountScore, "MissionMatching/FleetScoring/GoodShipCountScore", 1000)                            \
    X(int32_t, TooFewShipCountScore, "MissionMatching/FleetScoring/TooFewShipCountScore", 300)                         \
    X(int32_t, TooManyShipCountScore, "MissionMatching/FleetScoring/TooManyShipCountScore", 0)                         \
    X(int32_t, PlaceBaseMissionScore, "MissionMatching/FleetScoring/PlaceBaseMissionScore", 0)                         \
    X(int32_t, BaseScoreBonus, "MissionMatching/FleetScoring/BaseScoreBonus", 10000)                                   \
    X(float, WeightMissionsLastPlayed, "MissionMatching/ScoringWeights/WeightMissionsLastPlayed", 0.2f)                \
    X(float, WeightPoliticsScore, "MissionMatching/ScoringWeights/WeightPoliticsScore", 1.0f)                          \
    X(float, WeightTerrainScore, "MissionMatching/ScoringWeights/WeightTerrainScore", 1.0f)                            \
    X(float, WeightFleetScore, "MissionMatching/ScoringWeights/WeightFleetScore", 0.2f)                                \
    X(int32_t, MonteCarloSelectPlayer, "MissionMatching/AssignCharactersToSlots/MonteCarloSelectPlayer", 0)            \
    X(int32_t, MinimumScoreToAssignToSlot, "MissionMatching/AssignCharactersToSlots/MinimumScoreToAssignToSlot", 300)  \
    X(int32_t, MaxSequenceScore, "MissionMatching/MissionScoring/MaxSequenceScore", 0)                                 \
    X(int32_t, GameSpeed, "MissionMatching/Game/GameSpeed", 5)                                                         \
    X(std::string, SessionName, "MissionMatching/Game/SessionName", "Metaverse")                                       \
    X(int32_t, TurnBreakMode, "MissionMatching/Turnbreak/Mode", 2)                                                     \
    X(float, AllyRatio, "MetaMap/Politics/AllyRatio", 0.0f)                                                            \
    X(float, NeutralRatio, "MetaMap/Politics/NeutralRatio", 0.0f)                                                      \
    X(float, DistanceWeight, "MetaMap/Politics/DistanceWeight", 0.0f)                                                  \
    X(float, TensionWeight, "MetaMap/Politics/TensionWeight", 0.0f)                                                    \
    X(int32_t, TimeStopWhenInTactical, "Time/Clock/TimeStopWhenInTactical", 0)                                         \
    X(int32_t, TurnFrequency, "MissionMatching/General/TurnFrequency", 1)                                              \
    X(int32_t, ResponseWait, "MissionMatching/SetupProtocol/ResponseWait", 15000)                                      \
    X(int32_t, ReadyWait, "MissionMatching/SetupProtocol/ReadyWait", 15000)                                            \
    X(float, CaptainDiff, "MissionMatching/Diff/CaptainDiff", 1.0f)                                                    \
    X(float, CommodoreDiff, "MissionMatching/Diff/CommodoreDiff", 1.0f)                                                \
    X(float, AdmiralDiff, "MissionMatching/Diff/AdmiralDiff", 1.0f)                                                    \
    X(int32_t, PlanetScore, "MissionMatching/MapScoring/PlanetScore", 20)                                              \
    X(int32_t, TerrainScore, "MissionMatching/MapScoring/TerrainScore", 10)                                            \
    X(int32_t, BaseScore, "MissionMatching/MapScoring/BaseScore", 30)                                                  \
    X(int32_t, ForfeitModifyVictoryLevel, "MissionMatching/ForfeitModifiers/ForfeitModifyVictoryLevel", 0)             \
    X(int32_t, ForfeitModifyRegularPrestige, "MissionMatching/ForfeitModifiers/ForfeitModifyRegularPrestige", -100)    \
    X(float, MarauthDomesticWeight, "MissionMatching/RelationshipScoring/MarauthDomesticWeight", 2.0f)                 \
    X(float, MarauthNeutralWeight, "MissionMatching/RelationshipScoring/MarauthNeutralWeight", 1.6f)                   \
    X(float, MarauthEnemyWeight, "MissionMatching/RelationshipScoring/MarauthEnemyWeight", 0.4f)                       \
    X(int32_t, ShowMission, "MissionMatching/MissionProfiles/ShowMission", 0)                                          \
    X(int32_t, HasMustPlayMissions, "MissionMatching/MissionProfiles/HasMustPlayMissions", 1)                          \
    X(int32_t, MustPlayOnlyOnEnemyHex, "MissionMatching/MissionProfiles/MustPlayOnlyOnEnemyHex", 0)                    \
    X(int32_t, AllowHumanToHumanMatching, "MissionMatching/AssignCharactersToSlots/AllowHumanToHumanMatching", 0)

class tMissionMatcherSettings {
public:
    static constexpr const char* kScriptsPathKey = "Assets/Paths/Scripts";
    static constexpr const char* kBackgroundsKey = "MissionMatching/Backgrounds";
    static constexpr float kMaxTurnBreakRatio = 4.0f;

    tMissionMatcherSettings();
    ~tMissionMatcherSettings();

    void Load();

    std::string GetScriptsPath() const;
#define QV_MISSION_MATCHER_GETTER(type, name, key, value) type Get##name() const;
    QV_MISSION_MATCHER_SETTINGS(QV_MISSION_MATCHER_GETTER)
#undef QV_MISSION_MATCHER_GETTER
    // The values of the background section (their names beside, GetBackgroundNames).
    const std::vector<std::string>& GetBackgrounds() const;
    const std::vector<std::string>& GetBackgroundNames() const;

    tMissionMatcherSettings(const tMissionMatcherSettings&) = delete;
    tMissionMatcherSettings& operator=(const tMissionMatcherSettings&) = delete;

private:
    void LoadScriptsPath();
    void LoadSettings();

    mutable tOptex fLock;
    std::string fScriptsPath;
#define QV_MISSION_MATCHER_MEMBER(type, name, key, value) type f##name = value;
    QV_MISSION_MATCHER_SETTINGS(QV_MISSION_MATCHER_MEMBER)
#undef QV_MISSION_MATCHER_MEMBER
    std::vector<std::string> fBackgrounds;
    std::vector<std::string> fBackgroundNames;
};
