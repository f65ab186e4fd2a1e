Name = Database
[FileDB]
Path = "campaign"
AutoSaveFrequency = 1
AutoSaveOnExit = 1
