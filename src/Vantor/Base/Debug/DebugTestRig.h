/*
 * Gives a debug test its own folder, settings store and debug part, so that nothing carries over
 * between tests. Construction makes the folder and resets the process-wide state; mStart then
 * builds the part inside a registry sandbox and starts it. Destruction undoes this in reverse.
 */
#pragma once
// Test support: a temporary folder with its own registry file and ZPDEBUG.INI, and a
// debug part over them, alone in the part registry and started.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "platform/SettingsStore.h"

namespace nDebugTest {

constexpr const char* kKey = "SOFTWARE\\Merrowind\\Debug";

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class tRig {
public:
    tRig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_debug_XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        fFolder = pattern;
        fRegistry = std::make_unique<nPlatform::tSettingsStore>(fFolder + "/registry.ini");
        twDebugPart::ResetProcessState();
        tSay::ResetSwitches();
    }
    ~tRig()
    {
        // The part goes before the sandbox it was made in, and both go before the folder they may
        // still use. The error code keeps a failed removal from throwing in the destructor.
        fPart.reset();
        fSandbox.reset();
        std::error_code ignored;
        std::filesystem::remove_all(fFolder, ignored);
        twDebugPart::ResetProcessState();
    }

    nPlatform::tSettingsStore& mRegistry() { return *fRegistry; }
    void mWriteIni(const std::string& text, const std::string& name = "ZPDEBUG.INI")
    {
        std::ofstream(fFolder + "/" + name, std::ios::binary) << text;
    }
    std::string mFile(const std::string& name) const { return fFolder + "/" + name; }

    // Makes the debug part, alone in the registry, and starts it.
    twDebugPart& mStart()
    {
        // The sandbox must exist before the part is constructed, so that selecting and starting
        // reach this part alone.
        fSandbox = std::make_unique<tPart::tRegistrySandbox>();
        fPart = std::make_unique<twDebugPart>(fRegistry.get(), fFolder);
        tPart::mSelectAll();
        tPart::mStartAll();
        return *fPart;
    }

private:
    std::string fFolder;
    std::unique_ptr<nPlatform::tSettingsStore> fRegistry;
    std::unique_ptr<tPart::tRegistrySandbox> fSandbox;
    std::unique_ptr<twDebugPart> fPart;
};

}  // namespace nDebugTest
