Name = MetaMap
[General]
CauseTurnBreakOnMove = 0
[Movement]
Radius = 1
MovementDelayInMilliseconds = 60000
TurnBreakWaitMs = 30000
[Politics]
AllyRatio = 0.0
NeutralRatio = 0.0
DistanceWeight = 0.0
TensionWeight = 0.0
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
NeutralRace = "Neutral Worlds"
