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
// The colours of the chat window's lines: red, green and blue, 0 to 255. The channel
// list's section holds two values only, so its lines are black.
[ChannelColor/Normal]
Red = 32
Green = 32
Blue = 32
[ChannelColor/Emote]
Red = 230
Green = 180
Blue = 60
[ChannelColor/Broadcast]
Red = 220
Green = 220
Blue = 220
[ChannelColor/Tell]
Red = 120
Green = 200
Blue = 255
[ChannelColor/Error]
Red = 200
Green = 0
Blue = 0
[ChannelColor/System]
Red = 80
Green = 220
Blue = 80
[ChannelColor/ListChannels]
Red = 200
Green = 200
[Notices]
AFKOn = "AFK_ON"
AFKOff = "AFK_OFF"
StayAlive = "STAY_ALIVE"
