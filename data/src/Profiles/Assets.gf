Name = Assets
[Paths]
Campaigns = "assets\campaigns\"
