// The chat's groups and notices as clients and the chat server read them. The chat
// server watches the system services channel only when it joins it, so it stands first
// among the race channels.
Name = Chat
[General]
InitialGroup = "Lobby"
SystemServicesGroup = "SystemServices"
[Race/Channels]
Services = "SystemServices"
Vehlani = "Vehlani"
Draketh = "Draketh"
Sevrani = "Sevrani"
Pardaxi = "Pardaxi"
Vessori = "Vessori"
Ruvash = "Ruvash"
QEH = "QEH"
Tovashi = "Tovashi"
[Notices]
AFKOn = "AFK_ON"
AFKOff = "AFK_OFF"
StayAlive = "STAY_ALIVE"
