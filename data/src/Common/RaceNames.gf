// The empires' full names in race order, as the campaign's sentences name them: the
// same as the servers' "MetaMap/FullEmpireNames", so screens and news name an empire alike.
Name = RaceNames
[FullEmpireNames]
Vehlani = "Vehlani Hegemony"
Draketh = "Draketh Dominion"
Sevrani = "Sevrani Union"
Pardaxi = "Pardaxi Compact"
Vessori = "Vessori Directorate"
Ruvash = "Ruvash Khanate"
QEH = "QEH Collective"
Tovashi = "Tovashi Assembly"
Marauth = "Marauth Cartels"
