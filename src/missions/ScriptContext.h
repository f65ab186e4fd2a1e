#pragma once
// The state that the mission-script host keeps for one machine: the data tree whose
// assets/scripts/ holds the modules, the cycling cursor, whether the set-up ships exist,
// the script's sound, the model preload, the preloaded models and the script's line
// drawings. The program has one (ProgramScriptContext); each machine of a test that runs
// several in one process has its own. Main thread only.
#include "missions/records/ScriptApi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// A model that the create-ship callback keeps loaded until the module goes.
class tScriptModelHold {
public:
    virtual ~tScriptModelHold() = default;
};

struct tScriptContext {
    static constexpr int32_t kDrawings = 128;
    static constexpr int32_t kPreloadedModels = 30;

    // Absolute; the modules open from DataRoot + "/assets/scripts/" only.
    std::string fDataRoot;
    // The module that "NextInCycle" took last (empty: none yet).
    std::string fCycleCursor;
    bool fShipsLive = false;
    int32_t fScriptSound = -1;
    bool fShipPreload = false;
    std::array<std::unique_ptr<tScriptModelHold>, kPreloadedModels> fPreloadedModels;
    std::array<std::unique_ptr<tScriptDrawing>, kDrawings> fDrawings;

    std::string ScriptFolder() const { return fDataRoot + "/assets/scripts/"; }
};

tScriptContext& ProgramScriptContext();
