Name = Economy
[General]
TurnFrequency = 1
[Auction/Ship]
PlayerModifierStep = 20
BuildBaseEconomicThreshold = 0
BuildBaseFrequency = 4
BuildBigShipEconomicThreshold = 1
BuildBigShipFrequency = 3
NormalBuildTriesBeforeGiveUp = 10
MinimumBidFactor = 1.0
MaximumAge = 1
TurnsUntilClose = 3
MaximumOwnedShips = 10
[Cost/Ship/Build]
Freighter = 0.1
Frigate = 0.1
Destroyer = 0.1
LightCruiser = 0.1
WarDestroyer = 0.1
HeavyCruiser = 0.1
NewHeavyCruiser = 0.1
HeavyBattlecruiser = 0.1
Carrier = 0.1
Dreadnought = 0.1
Battleship = 0.1
BaseStation = 0.1
BattleStation = 0.1
StarBase = 0.1
[Cost/Ship/SupplyDock]
Repair = 1.0
TradeIn = 0.5
Missiles = 1.0
Fighters = 1.0
Shuttles = 1.0
Marines = 2.0
Mines = 4.0
SpareParts = 4.0
[Cost/Ship/ClassType]
Class0 = 1.0
Class1 = 1.0
Class2 = 1.0
Class3 = 1.0
Class4 = 1.0
Class5 = 1.0
Class6 = 1.0
Class7 = 1.0
Class8 = 1.0
Class9 = 1.0
Class10 = 1.0
Class11 = 1.0
Class12 = 1.0
Class13 = 1.0
Class14 = 1.0
Class15 = 1.0
Class16 = 1.0
Class17 = 1.0
Class18 = 1.0
[Cost/Difficulty]
1 = 1.0
