#pragma once
// The text code's process-wide state put back as after static construction: the glyph
// font store cleared, the font name table emptied, the fonts archive closed, the ASCII
// character set switch at 0, both font style switches off and every listed bitmap font
// destroyed. The UI test program calls it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nVxr3d::ResetProcessState, nCommon::ResetProcessState.
namespace nText {

void ResetProcessState();

}  // namespace nText
