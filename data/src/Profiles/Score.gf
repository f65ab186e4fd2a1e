Name = Score
[General]
TurnFrequency = 1
[Rank]
Ensign = 0
Lieutenant = 100
LieutenantCommander = 300
Captain = 600
Commodore = 1000
RearAdmiral = 1500
Admiral = 2100
FleetAdmiral = 2800
[RankNames]
Ensign = "Ensign"
Lieutenant = "Lieutenant"
LieutenantCommander = "Lieutenant Commander"
Captain = "Captain"
Commodore = "Commodore"
RearAdmiral = "Rear Admiral"
Admiral = "Admiral"
FleetAdmiral = "Fleet Admiral"
[RankBonusPrestige]
Ensign = 0
Lieutenant = 25
Lieutenant Commander = 50
Captain = 75
Commodore = 150
Rear Admiral = 200
Admiral = 250
Fleet Admiral = 300
[VictoryLevels]
AstoundingDefeat = 0.0
Defeat = 0.25
Draw = 0.5
Victory = 0.75
AstoundingVictory = 1.0
[Rating]
FermiTemp = 400.0
StartingHumanRating = 1500
StartingAIRating = 1500
MaximumGain = 32
[Hex]
WinThreshold = 0.5
[Base/Transition]
MinimumVictoryPoints = 5
[StarBase/Transition/VictoryPoints]
Primary = 20
Secondary = 10
[BattleStation/Transition/VictoryPoints]
Primary = 15
Secondary = 6
[BaseStation/Transition/VictoryPoints]
Primary = 10
Secondary = 4
[Weapons Platform/Transition/VictoryPoints]
Primary = 6
Secondary = 2
[ListeningPost/Transition/VictoryPoints]
Primary = 3
Secondary = 1
[Base]
RemoveDestroyedBases = 1
PostBattleRepairRatio = 0.25
PostBattleMinimumRepair = 2
PostBattleResupplyRatio = 0.25
PostBattleMinimumResupply = 1
