Name = ServerSetup
// The single-player campaign: every server in this one process and thread, on a switch
// of its own that no other process reaches, without the chat client.
[Settings]
SingleThreaded = 1
SinglePlayer = 1
DelayMultiple = 1.0
BlockSize = 10000
PacketQueLimit = 200
CampaignFile = "Frontier.mct"
CreateCentralSwitch = 1
[Clients]
ChatClient = 0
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
