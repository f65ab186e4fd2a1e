#include "ui/UIProcessState.h"

#include "ui/VQXAppConnector.h"

namespace nGlue {

void ResetProcessState()
{
    if (tVQXAppConnector* connector = AppConnector()) {
        connector->ClearNamedObjects();
        connector->ClearControlMap();
    }
}

}  // namespace nGlue
