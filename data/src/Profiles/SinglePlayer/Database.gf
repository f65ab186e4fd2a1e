Name = Database/FileDB
// The single-player campaign's databases lie where its screens keep them.
Path = "MetaAssets\db"
AutoSaveFrequency = 1
AutoSaveOnExit = 1
