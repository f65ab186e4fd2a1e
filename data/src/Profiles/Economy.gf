Name = Economy
[Auction/Ship]
TurnsUntilClose = 3
MaximumOwnedShips = 10
