Name = OnlineServices/MasterServer
// The server list's master: the stand-in services on this machine.
Address = "127.0.0.1:28900"
HeartbeatAddress = "127.0.0.1:27900"
