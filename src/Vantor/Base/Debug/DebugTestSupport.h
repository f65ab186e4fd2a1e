#pragma once
// Test support: a temporary folder with its own registry file and ZPDEBUG.INI, and a
// debug part over them, alone in the part registry and started.
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "platform/SettingsStore.h"
#include "platform/testing/FolderTestSupport.h"

#include <memory>
#include <string>

namespace nDebugTest {

constexpr const char* kKey = "SOFTWARE\\Merrowind\\Debug";

class tRig {
public:
    tRig()
    {
        fRegistry = std::make_unique<nPlatform::tSettingsStore>(fFolder / "registry.ini");
        twDebugPart::ResetProcessState();
        tSay::ResetSwitches();
    }
    ~tRig()
    {
        fPart.reset();
        fSandbox.reset();
        twDebugPart::ResetProcessState();
    }

    nPlatform::tSettingsStore& mRegistry() { return *fRegistry; }
    void mWriteIni(const std::string& text, const std::string& name = "ZPDEBUG.INI") { fFolder.Write(name, text); }
    std::string mFile(const std::string& name) const { return fFolder / name; }

    // Makes the debug part, alone in the registry, and starts it.
    twDebugPart& mStart()
    {
        fSandbox = std::make_unique<tPart::tRegistrySandbox>();
        fPart = std::make_unique<twDebugPart>(fRegistry.get(), fFolder.Path());
        tPart::mSelectAll();
        tPart::mStartAll();
        return *fPart;
    }

private:
    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nPlatform::tSettingsStore> fRegistry;
    std::unique_ptr<tPart::tRegistrySandbox> fSandbox;
    std::unique_ptr<twDebugPart> fPart;
};

}  // namespace nDebugTest
