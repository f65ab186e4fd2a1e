Name = Time
[Clock]
MilliSecondsPerTurn = 60000
DelayBeforeFirstTurn = 60000
TimeStopWhenInTactical = 0
TurnBreakRSVPTimeOut = 10000
