Name = MissionMatching
[Turnbreak]
TurnBreakRatio = 0.0
Mode = 2
[ScreenForMatch]
EnemyHexBonus = 45
NeutralHexBonus = 25
BonusForNearbyForeignCharacters = 100
ChanceMove = 0
ChanceLogon = 0
ChanceTurnBreak = 0
ChanceMissionComplete = 0
ChanceMissionForfeit = 0
ChanceGoalExpired = 0
ChanceGoalComplete = 0
ChanceGoalInvalid = 0
[Environment]
RadiusForMatching = 0
[MissionProfiles]
Move = 0
Logon = 0
TurnBreak = 0
GoalComplete = 0
GoalExpired = 0
GoalInvalid = 0
MissionComplete = 0
MissionForfeit = 0
ShowMission = 0
HasMustPlayMissions = 1
MustPlayOnlyOnEnemyHex = 0
[MissionScoring]
ByMainCharacter = 0.0
ByOtherCharacters = 0.0
MonteCarloMissionSelect = 0
MaxMonteCarloTries = 0
MaxSequenceScore = 0
[RelationshipScoring]
MaxRelationShipScore = 0
PoorEnemyOfScore = 100
PoorAllyOfScore = 100
DecentWorstEnemyScore = 300
DecentAllyOfScore = 200
MarauthDomesticWeight = 2.0
MarauthNeutralWeight = 1.6
MarauthEnemyWeight = 0.4
[RecentlyPlayedScoring]
MaxLastPlayedScore = 0
NumMissionsTracked = 0
[TerrainScoring]
PlanetTypeScoreForMatching = 5000
BaseTypeScoreForMatching = 5000
TerrainTypeScoreForMatching = 100
[PoliticsScoring]
BonusForExactPoliticalMatch = 1000
LookingForOwnHexInOwn = 1000
LookingForOwnHexInAlly = 500
LookingForOwnHexInNeutral = 0
LookingForOwnHexInEnemy = -10000
LookingForEnemyHexInOwn = -10000
LookingForEnemyHexInAlly = -300
LookingForEnemyHexInNeutral = 0
LookingForEnemyHexInEnemy = 1000
LookingForAllyHexInOwn = 100
LookingForAllyHexInAlly = 1000
LookingForAllyHexInNeutral = 300
LookingForAllyHexInEnemy = 0
[FleetScoring]
GoodBPVScore = 1000
TooWeakBPVScore = 300
TooStrongBPV = 0
GoodShipCountScore = 1000
TooFewShipCountScore = 300
TooManyShipCountScore = 0
PlaceBaseMissionScore = 0
BaseScoreBonus = 10000
[ScoringWeights]
WeightMissionsLastPlayed = 0.2
WeightPoliticsScore = 1.0
WeightTerrainScore = 1.0
WeightFleetScore = 0.2
[AssignCharactersToSlots]
MonteCarloSelectPlayer = 0
MinimumScoreToAssignToSlot = 300
AllowHumanToHumanMatching = 0
[Game]
GameSpeed = 5
SessionName = "Metaverse"
[General]
TurnFrequency = 1
[SetupProtocol]
ResponseWait = 15000
ReadyWait = 15000
[Diff]
CaptainDiff = 1.0
CommodoreDiff = 1.0
AdmiralDiff = 1.0
[MapScoring]
PlanetScore = 20
TerrainScore = 10
BaseScore = 30
[ForfeitModifiers]
ForfeitModifyVictoryLevel = 0
ForfeitModifyRegularPrestige = -100
[Backgrounds]
Nebula = "space01.mod"
Starfield = "space02.mod"
DustCloud = "space03.mod"
