#pragma once
// The owner scenes the area-6 panels show their extra controls in (the shield selector,
// the shuttle radios, the transporter slots): the battle interface's layout step hands
// each over once it has loaded it, and a panel shows its controls there only after
// that. Main thread only.
#include "Vantor/Base/String/String.h"

class tObjBase;

// Notes the scene as handed over.
void TakePanelOwner(const tString& scene);
bool IsPanelOwnerTaken(const char* scene);
// The stage's control of the name (null: none or no stage); with show, first shown from
// "A6_TEMPLATE" inside the owner scene once that was handed over.
tObjBase* FindPanelControl(const char* name, const char* owner, bool show);
// Tests: forgets every owner.
void ResetPanelOwnersForTesting();
