#pragma once
// Enters the service servers built so far (clock, economy, news, notification, messenger,
// chat, security, info) in the server table.
void RegisterServiceServers();
