#pragma once
// What the glue asks of the program's shell: the UI stage and the default cast path.
// The program (or a test) gives them; without a source the stage is the current UI
// stage and the path is empty (no cast is opened).
class tStageBase;

using tUIStageSource = tStageBase* (*)();
using tDefaultCastPathSource = void (*)(char* buffer);
inline constexpr int kDefaultCastPathSize = 80;

void SetUIStageSource(tUIStageSource source);
void SetDefaultCastPathSource(tDefaultCastPathSource source);

tStageBase* GetUIStage();
// Writes at most kDefaultCastPathSize characters and the terminating 0.
void GetDefaultCastPath(char* buffer);
