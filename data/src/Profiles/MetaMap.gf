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
