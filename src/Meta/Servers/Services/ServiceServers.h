#pragma once
// Enters the service servers built so far (clock, notification) in the server table.
void RegisterServiceServers();
