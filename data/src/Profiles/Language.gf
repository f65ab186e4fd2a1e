Name = Language
[Settings]
English = 1
