#include "Vantor/UI/Text/TextProcessState.h"

#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"

namespace nText {

void ResetProcessState()
{
    GetFontStore().mClear();
    ResetFontNamesForTesting();
    ResetFontsArchiveForTesting();
    ResetASCIICharacterSet();
    tBitmapFontEx::ResetForTesting();
}

}  // namespace nText
