Name = Time
[Clock]
MilliSecondsPerTurn = 60000
TurnsPerYear = 12
DelayBeforeFirstTurn = 60000
TimeStopWhenInTactical = 0
TurnBreakRSVPTimeOut = 10000
[Clock/StartingDate]
BaseYear = 2260
0 = 0
1 = 10
2 = 20
