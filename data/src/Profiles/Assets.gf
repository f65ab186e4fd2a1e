Name = Assets
[Paths]
Campaigns = "assets\campaigns\"
Scripts = "assets\scripts\"
[Files]
ShipSpecs = "assets\specs\campaignships.txt"
FighterSpecs = "assets\specs\campaignfighters.txt"
