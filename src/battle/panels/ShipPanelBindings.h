#pragma once
// The system buttons' panel actions, bound to the ship driven here. The repair slots:
// a schematic's system button (mode 1) queues its system with the engineering officer,
// a repair button takes its system off the queue. A button's system is found among the
// driven ship's systems by the player shadow's adapter it watches, at each press; a
// button of another ship, or a press while observing, reaches nothing. Main thread only.

// Binds the two slots (the others are left as they are).
void BindRepairPanelActions();

// The selection slots of the weapon and system buttons: a press opens the system's
// area-6 panel, or the selected weapons' panel; the selection changes only on the ship
// driven here (a button of another ship selects nothing). The others are left as they are.
void BindSelectionPanelActions();
