Name = ServerSetup
[Settings]
SingleThreaded = 0
DelayMultiple = 1.0
BlockSize = 10000
PacketQueLimit = 200
CampaignFile = "Frontier.mct"
CreateCentralSwitch = 1
CentralSwitchName = "127.0.0.1:27100"
// The port the campaign's clients reach its switch on; the server list is asked on it too.
[CentralSwitchSetup]
CentralSwitchPort = 27100
// The directory the campaign is listed in: the stand-in directory service on this machine.
[WONDirectoryServer]
ServerPath = "/Campaigns"
[WONDirectoryServer/Addresses]
First = "127.0.0.1:15101"
[Launch]
Database = 1
ClockServer = 1
DataServer = 1
ShipServer = 1
NewsServer = 1
NotifyServer = 1
MessengerServer = 1
CharacterServer = 1
EconomyServer = 1
MissionMatcherServer = 1
MapServer = 1
ChatServer = 1
SecurityServer = 1
InfoServer = 1
