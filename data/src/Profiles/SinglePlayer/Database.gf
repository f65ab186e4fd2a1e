Name = Database/FileDB
// The single-player campaign's databases lie where its screens keep them; it keeps no
// journal (one process, saved whole).
Path = "MetaAssets\db"
AutoSaveFrequency = 1
AutoSaveOnExit = 1
Journal = 0
