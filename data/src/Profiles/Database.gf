Name = Database
[FileDB]
Path = "campaign"
AutoSaveFrequency = 1
AutoSaveOnExit = 1
Journal = 1
