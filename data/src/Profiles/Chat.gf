Name = Chat
[IRCServers/Address]
Primary = "127.0.0.1"
[IRCServers]
Port = 6667
[Server]
NickName = "FrontierChat"
Name = "frontierchat"
VerboseName = "Frontier Campaign Chat"
NumChannelsPerNick = 10
