Name = Assets
[Paths]
Campaigns = "assets\campaigns\"
[Files]
ShipSpecs = "assets\specs\campaignships.txt"
FighterSpecs = "assets\specs\campaignfighters.txt"
