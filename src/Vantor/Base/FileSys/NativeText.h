#pragma once
// Between engine texts and native path texts. A tString holds each byte of a native
// name as one character, so the two convert without loss.
#include "Vantor/Base/String/String.h"

#include <string>

namespace nNativeText {

std::string ToNative(const tString& text);
tString FromNative(const std::string& text);

// The native path of a record's full path: the text itself when that name exists,
// else its components resolved case-insensitively against the disk.
std::string OsPath(const std::string& fullPath);

// The real spelling of a single name inside folder when the exact name is missing and
// the folder holds one that matches ignoring case; otherwise name unchanged.
std::string RealName(const std::string& folder, const std::string& name);

// folder and name joined by one '/'.
std::string Join(const std::string& folder, const std::string& name);

}  // namespace nNativeText
