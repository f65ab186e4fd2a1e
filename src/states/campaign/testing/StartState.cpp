// The start-up of the test program Quorvane2StartState: at its first frame it pushes the
// state named by the environment's QV_START_STATE (for screens that no screen of the
// game pushes), and it prints "state <name>" at each change of the current state.
#include "app/FrameCallList.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace nStartState {

namespace {

class tStartState final : public tFrameCall {
public:
    tStartState() { tFrameCallList::Instance()->Add(this); }

    void mOnFrame() override
    {
        if (!fPushed) {
            fPushed = true;
            const char* name = std::getenv("QV_START_STATE");
            if (name != nullptr && !tGameStateMgr::PushStateByName(name))
                std::cout << "no state " << name << std::endl;
        }
        const tGameState* current = tGameStateMgr::GetCurrentState();
        const std::string name = current != nullptr ? current->GetName() : "";
        if (name != fState) {
            fState = name;
            std::cout << "state " << name << std::endl;
        }
    }

private:
    bool fPushed = false;
    std::string fState;
};

tStartState gStartState;

}  // namespace

}  // namespace nStartState
