// The online services' server list: the port it is asked on.
Name = GameSpy
[Connection]
Port = 27900
