Name = Time/Clock
// The single player's turns: two minutes each, the first after one.
MilliSecondsPerTurn = 120000
TurnsPerYear = 12
DelayBeforeFirstTurn = 60000
TimeStopWhenInTactical = 0
TurnBreakRSVPTimeOut = 10000
[StartingDate]
BaseYear = 2260
0 = 0
1 = 10
2 = 20
