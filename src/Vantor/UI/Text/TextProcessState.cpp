/*
 * Puts the text code's process-wide state back to its starting values in one call.
 */
#include "Vantor/UI/Text/TextProcessState.h"

#include "CORE/vxr3d/common/ProcessState.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/UniFont.h"
#include "common/ProcessState.h"
#include "platform/ResetRound.h"

namespace nText {

void ResetProcessState()
{
    // On a false answer this call ends before it touches the text state itself.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nVxr3d::ResetProcessState, &nCommon::ResetProcessState}))
        return;
    GetFontStore().mClear();
    ResetFontNamesForTesting();
    ResetFontsArchiveForTesting();
    ResetASCIICharacterSet();
    tBitmapFontEx::ResetForTesting();
    tUniFont::mSetNoStyle4(false);
    tUniFont::mSetNoStyle2(false);
}

}  // namespace nText
