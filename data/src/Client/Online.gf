// The online services as the campaign client asks them: the server list's query port,
// which the campaign servers' reporter answers on (their central switch's port).
Name = OnlineServices
[Connection]
Port = 27100
