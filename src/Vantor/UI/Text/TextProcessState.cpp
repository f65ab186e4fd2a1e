#include "Vantor/UI/Text/TextProcessState.h"

#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/UniFont.h"

namespace nText {

void ResetProcessState()
{
    GetFontStore().mClear();
    ResetFontNamesForTesting();
    ResetFontsArchiveForTesting();
    ResetASCIICharacterSet();
    tBitmapFontEx::ResetForTesting();
    tUniFont::mSetNoStyle4(false);
    tUniFont::mSetNoStyle2(false);
}

}  // namespace nText
