Name = OnlineServices
[ServerInfo]
GameName = "quorvane2"
// The listing and the reporter name the game alike.
EngineName = "quorvane2"
GameVersion = "2.6.6.0"
[Connection]
LocationID = 0
[ServerList]
GameKey = "qv2kx7"
