#pragma once
// The ship class a screen asks the vessel library to open on: set before pushing the
// library, read by it on Enter and cleared on its Exit. Copied by value both ways. Main
// thread only.
#include <string>

void SetRequestedShipClass(const std::string& className);
std::string GetRequestedShipClass();
