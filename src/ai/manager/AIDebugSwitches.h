#pragma once
// The AI's debug display switches: all off after tAIManager::Init and set by nothing but
// a developer's build or a test, so the AI draws nothing of its own in a game.
#include "ai/paths/PathDrawing.h"

namespace nAI {

struct tAIDebugSwitches {
    bool fCaptain = false;        // the captains' overlays
    bool fOffensive = false;      // the offensive officers' arcs
    bool fPaths = false;          // the captains' own predicted paths
    bool fRelativePaths = false;  // the captains' relative paths
    tPathDrawing fDrawing;        // masks, markers and the selected entity

    // The any-debug switch: set while any display switch is.
    bool Any() const { return fCaptain || fOffensive || fPaths || fRelativePaths; }
};

}  // namespace nAI
