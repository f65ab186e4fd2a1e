// The empires' full names in race order, as the campaign's sentences name them.
Name = RaceNames
[FullEmpireNames]
Vehlani = "Vehlani Concord"
Draketh = "Draketh Hegemony"
Sevrani = "Sevrani Choir"
Pardaxi = "Pardaxi Bastion"
Vessori = "Vessori Tide"
Ruvash = "Ruvash Compact"
QEH = "QEH Collective"
Tovashi = "Tovashi Dominion"
Marauth = "Marauth Clans"
