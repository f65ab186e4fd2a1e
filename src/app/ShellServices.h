#pragma once
// Small services of the shell that other subsystems call: the plain text logs of the
// AI's diagnostics, a decimal formatter and opening a web page in the browser (the
// shell's archives are in ShellArchives.h).
//
// The browser is a setting ([Shell] BrowserCommand of VQX.INI, default "xdg-open"): the
// executable is taken from it as FindBrowserCommand says and started with the address
// as its one argument, through an argument vector and no shell. Only http and https
// addresses without control characters or blanks are opened (addresses also come from
// the campaign's log-on data).
#include <cstdint>
#include <string>

// Mode 0 nothing; 1 appends; any other mode writes the file from the start. A file that
// cannot be opened is skipped.
void WriteTextLog(const char* text, const char* path, int32_t mode);
void WriteTextLogNumber(const char* text, int32_t number, const char* path, int32_t mode);

// The decimal digits of a positive number and a terminating zero in out (room for 12
// bytes); 0 and negative numbers give the empty text.
void FormatPositiveDecimal(int32_t number, char* out);

// The executable of a browser command: for a command starting with a double quote, the
// text up to the next double quote; else the text before the first blank, or without a
// blank before the first double quote, or the whole text when it has neither (so that a
// bare program name such as the default works). False when the result is empty.
bool FindBrowserCommand(const std::string& command, std::string& executable);
// The command from the settings.
std::string BrowserCommandSetting();

// Starts the browser with the address; whether it was started.
bool OpenWebPage(const char* url, int32_t showCommand);
