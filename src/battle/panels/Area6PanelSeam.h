#pragma once
// The way from the player shadow and the area-3 panels to the area-6 panels: the panel of
// one weapon (null: none) and the panel of the selected weapons. The default shows
// nothing; the battle interface binds its own. Main thread only.
class tBaseWeapon;

class tArea6PanelSeam {
public:
    virtual ~tArea6PanelSeam() = default;
    virtual void ShowArea6Panel(tBaseWeapon* /*weapon*/) {}
    virtual void ShowArea6MultiPanel() {}
};

// The seam in use (the default until one is bound).
tArea6PanelSeam& Area6PanelSeam();
// Binds the seam (null: the default again); the caller keeps it alive.
void SetArea6PanelSeam(tArea6PanelSeam* seam);
