Name = Ship
[General]
TurnFrequency = 1
[AssignShips]
EmpireEconomicBonus = 1
PrestigeModiferOnShipGrant = -100
EmpireStrengthBonusOrdinal = 0.85
MinimumClassTypeSize = 3
MaximumClassTypeSize = 11
NumberOfShipsReplaced = 1
DeathShipBPVPenalty = 0.75
[StartingShip/Misc]
MinBPV = 70
MaxBPV = 80
EmpireEconomicBonus = 0
[StartingShip/EmpireDeltas]
Vehlani = 0
Draketh = 0
Sevrani = 0
Pardaxi = 0
Vessori = 0
Ruvash = 0
QEH = 0
Tovashi = 0
