Name = Character
[General]
TurnFrequency = 1
PlayersMax = 100
PlayersLoggedOnMax = 50
PlayerMaximumInactivity = 30
[Create/Vehlani]
Name1 = "Aurel"
Name2 = "Sidra"
Name3 = "Tamsin"
[Create/Draketh]
Name1 = "Vask"
Name2 = "Ruun"
Name3 = "Korrag"
[Create/Sevrani]
Name1 = "Ilyth"
Name2 = "Merev"
[Create/Pardaxi]
Name1 = "Oskan"
Name2 = "Trell"
[Create/Vessori]
Name1 = "Quill"
Name2 = "Nadir"
[Create/Ruvash]
Name1 = "Brakka"
Name2 = "Sorn"
[Create/QEH]
Name1 = "Eshk"
Name2 = "Vohl"
[Create/Tovashi]
Name1 = "Ketar"
Name2 = "Lumen"
[Create/Marauth]
Name1 = "Grist"
Name2 = "Harrow"
[Create/Monster]
Name1 = "Leviathan"
Name2 = "Maw"
