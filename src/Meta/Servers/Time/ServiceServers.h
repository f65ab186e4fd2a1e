#pragma once
// Enters the service servers built so far (the clock) in the server table.
void RegisterServiceServers();
