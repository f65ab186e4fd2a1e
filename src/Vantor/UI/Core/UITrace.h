#pragma once
// The framework's trace channel ("UI"), shared by every part of the UI that reports
// warnings: fonts, casts, strings, scenes.
class tSay;

tSay& UITrace();
