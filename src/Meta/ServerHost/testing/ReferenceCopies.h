#pragma once
// Test support: the reference copies of the client files beside the servers' node
// program, and a copy of them whose program file has one byte changed, which the
// security server's check fails.
#include "Meta/Servers/Security/SecurityCtlrS.h"
#include "platform/Folders.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace nServerHostTest {

inline std::string ReferenceCopiesBeside(const std::string& program)
{
    return nPlatform::FolderOf(program) + tSecurityCtlrS::kReferenceFolder;
}

// Copies the reference folder to destination and changes the program's 101st byte;
// false when the copy's program cannot be changed.
inline bool CopyWithChangedProgram(const std::string& reference, const std::string& destination)
{
    std::filesystem::copy(reference, destination);
    std::fstream program(destination + "/Quorvane2", std::ios::in | std::ios::out | std::ios::binary);
    if (!program.is_open())
        return false;
    program.seekg(100);
    char byte = 0;
    program.read(&byte, 1);
    program.seekp(100);
    byte = static_cast<char>(byte ^ 0x5A);
    program.write(&byte, 1);
    return program.good();
}

}  // namespace nServerHostTest
