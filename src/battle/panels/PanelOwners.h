#pragma once
// The owner scenes the area-6 panels show their extra controls in (the shield selector,
// the shuttle radios, the transporter slots): the battle interface's layout step hands
// each over once it has loaded it, and a panel shows its controls there only after
// that. Main thread only.
#include "Vantor/Base/String/String.h"

// Notes the scene as handed over.
void TakePanelOwner(const tString& scene);
bool IsPanelOwnerTaken(const char* scene);
// Tests: forgets every owner.
void ResetPanelOwnersForTesting();
