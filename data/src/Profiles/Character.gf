Name = Character
[General]
PlayersMax = 100
PlayersLoggedOnMax = 50
PlayerMaximumInactivity = 30
