#pragma once
// Test support: the game program (or the battle probe) driven from the intro into the
// battle in steps (app/testing/ProgramSteps.h). The probe stops itself on the battle
// screen's second frame and goes on once the step that saw it stopped is done.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nProgramTest {

using tBattleStep = tStep;

class tProgramBattleSteps : public tProgramStepsTest {
protected:
    // The PNGs of a run are named after the prefix, the view, the run and the step.
    explicit tProgramBattleSteps(const char* shotPrefix = "Quorvane2Battle") : tProgramStepsTest(shotPrefix) {}

    // From the intro to the running battle of the probe's mission: the set-up menu, its
    // "Continue" (the cover, where the probe stops), then the battle's start.
    std::vector<tStep> ToTheRunningBattle()
    {
        std::vector<tStep> steps = ToTheSetupMenu();
        steps.push_back(ContinueToTheCover());
        steps.push_back({nullptr, nullptr, [](const std::string& output, const nTesting::tScreenshot&) {
                             return Holds(output, "battle running\n");
                         }});
        return steps;
    }

    // "Continue" in the probe: the battle screen's Enter has covered the window (the
    // cover at two points of its top left corner) when the probe stops itself; it goes
    // on once the frame is read.
    tStep ContinueToTheCover()
    {
        return {"battle-cover", [&](uint64_t window) { fInput.mClick(window, X(250), Y(190)); },
                [&](const std::string& output, const nTesting::tScreenshot& shot) {
                    if (!Holds(output, "state tactical\nstopped\n") || !Near(shot.At(8, 8), kBattleCover) ||
                        !Near(shot.At(56, 56), kBattleCover))
                        return false;
                    fStoppedSeen = true;
                    return true;
                }};
    }
};

}  // namespace nProgramTest
