Name = MetaMap
[General]
CauseTurnBreakOnMove = 0
TurnFrequency = 1
[Movement]
Radius = 1
MovementDelayInMilliseconds = 60000
TurnBreakWaitMs = 30000
[Politics]
AllyRatio = 0.0
NeutralRatio = 0.0
DistanceWeight = 0.0
TensionWeight = 0.0
LowNewsRangeUpTo = 0.2
HighNewsRangeNotBelow = 0.8
[FullEmpireNames]
Vehlani = "Vehlani Hegemony"
Draketh = "Draketh Dominion"
Sevrani = "Sevrani Union"
Pardaxi = "Pardaxi Compact"
Vessori = "Vessori Directorate"
Ruvash = "Ruvash Khanate"
QEH = "QEH Collective"
Tovashi = "Tovashi Assembly"
Marauth = "Marauth Cartels"
Crysthen = "Crysthen Concord"
PXR = "PXR Syndicate"
QYR = "QYR Enclave"
Ostrakai = "Ostrakai Throne"
Nevra = "Nevra Reach"
NeutralRace = "Neutral Worlds"
[Census]
TargetPopulationToEconomicRatio = 0.5
MarauthPopulationRatio = 0.1
MonsterPopulationRatio = 0.05
StandardAIBPV = 100
MaxAIsPerEmpire = 8
MaxAIsToCreatePerTurn = 2
MaxAIsToKillPerTurn = 2
AITurnOverRate = 1
MaxBattlesPerTurn = 5
MaxAIEcoBonusBPV = 1.5
MinFuzzAIBPV = 0.8
MaxFuzzAIBPV = 1.2
ChanceForTwoShips = 0.0
ChanceForThreeShips = 0.0
CreateAIFrequency = 2
KillAIFrequency = 2
InitalAILevel = 100
[AIMovement]
FriendlyEmpireScore = 50
GoodEconomyScore = 50
EnemyDefenseScore = 1.0
SupplyLineBonus = 25
AttractionToEconomy = 1
AttractionToOwnEmpire = 1
AttractionToWeakHexes = 1
AttractionToSupplyLines = 1
FearEnemyHexesByStrength = 1
AttractionToEnemyHexesByTension = 1
[Battle]
MinVictoryPointsForPlayerVictory = 0.5
HexHealthResetRatio = 0.5
FriendlyPassThroughHex = 3
[VictoryPointModifier]
Easy = 35
Med = 15
Hard = 5
PureAI = 0.2
[RandomNews]
Interval = 60
Chance = 20
[PoliticalTension/StartingTensions/Vehlani]
Vehlani = 0
Draketh = 50
Tovashi = 50
Vessori = 900
Marauth = 700
[PoliticalTension/StartingTensions/Draketh]
Draketh = 0
Sevrani = 50
Vehlani = 50
Ruvash = 900
Marauth = 700
[PoliticalTension/StartingTensions/Sevrani]
Sevrani = 0
Pardaxi = 50
Draketh = 50
QEH = 900
Marauth = 700
[PoliticalTension/StartingTensions/Pardaxi]
Pardaxi = 0
Vessori = 50
Sevrani = 50
Tovashi = 900
Marauth = 700
[PoliticalTension/StartingTensions/Vessori]
Vessori = 0
Ruvash = 50
Pardaxi = 50
Vehlani = 900
Marauth = 700
[PoliticalTension/StartingTensions/Ruvash]
Ruvash = 0
QEH = 50
Vessori = 50
Draketh = 900
Marauth = 700
[PoliticalTension/StartingTensions/QEH]
QEH = 0
Tovashi = 50
Ruvash = 50
Sevrani = 900
Marauth = 700
[PoliticalTension/StartingTensions/Tovashi]
Tovashi = 0
Vehlani = 50
QEH = 50
Pardaxi = 900
Marauth = 700
[PoliticalTension/StartingTensions/Marauth]
Marauth = 0
[PoliticalTensionDec]
Vehlani = 5
Draketh = 5
Sevrani = 5
Pardaxi = 5
Vessori = 5
Ruvash = 5
QEH = 5
Tovashi = 5
Marauth = 10
