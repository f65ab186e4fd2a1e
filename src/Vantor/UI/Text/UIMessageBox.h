#pragma once
// The framework's modal message box over the platform's (platform/MessageBox.h). The
// UI clock is frozen while the box is open, so the time it stays open is not counted.
// Kinds: 1 OK and Cancel with the exclamation icon; 2 Yes and No with the question
// icon; 3 Yes, No and Cancel with the question icon; 0 and every other kind OK with the
// exclamation icon. Answers: OK 0 (and anything else), Cancel 1, Yes 2, No 3.
// The 8-bit texts are Windows-1252; the tString form converts with StringToMultiByte.
#include "Vantor/Base/String/String.h"

#include <cstdint>

inline constexpr int32_t kUIBoxOk = 0;
inline constexpr int32_t kUIBoxOkCancel = 1;
inline constexpr int32_t kUIBoxYesNo = 2;
inline constexpr int32_t kUIBoxYesNoCancel = 3;

inline constexpr int32_t kUIAnswerOk = 0;
inline constexpr int32_t kUIAnswerCancel = 1;
inline constexpr int32_t kUIAnswerYes = 2;
inline constexpr int32_t kUIAnswerNo = 3;

int32_t ShowMessageBox(const char* caption, const char* message, int32_t kind);
int32_t ShowMessageBox(const tString& caption, const tString& message, int32_t kind);
