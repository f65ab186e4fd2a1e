Name = Assets
[Paths]
Campaigns = "assets\scripts\Campaigns\"
Scripts = "assets\scripts\"
Maps = "assets\maps\"
[Files]
ShipSpecs = "assets\specs\campaignships.txt"
FighterSpecs = "assets\specs\campaignfighters.txt"
CurMap = "Frontier.mvm"
SecurityCheckFailureMessage = "Your game files differ from the reference copies: "
