Name = MetaMap
[General]
CauseTurnBreakOnMove = 0
[Movement]
Radius = 1
MovementDelayInMilliseconds = 60000
TurnBreakWaitMs = 30000
