#pragma once
// Enters the service servers built so far (clock, news, notification, messenger) in the server table.
void RegisterServiceServers();
