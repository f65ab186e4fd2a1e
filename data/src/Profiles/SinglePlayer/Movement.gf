Name = MetaMap/Movement
// The single player's moves take twenty seconds.
Radius = 1
MovementDelayInMilliseconds = 20000
TurnBreakWaitMs = 30000
