#pragma once
// The file-system cookie part: owns the tables behind every file-system handle, and
// while started the process's file I/O manager.
#include "Vantor/Base/FileSys/CookieManager.h"
#include "Vantor/Base/FileSys/Dir.h"
#include "Vantor/Base/FileSys/Path.h"
#include "Vantor/Base/FileSys/Volume.h"
#include "Vantor/Base/Part/Part.h"

#include <memory>

class twIOManager;

using tFSCookieManager = tFileSystemCookieManager<twVolume, twDir, twPath>;

class tFSCookiePart : public tPart {
public:
    tFSCookiePart();
    ~tFSCookiePart() override;

    // The started cookie part; throws tPart::tPartBindingException without one.
    static tFSCookiePart* Instance();

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    // Creates the I/O manager and makes it the process's one.
    void mStart() override;
    // Stops every worker (each runs its queue first) and deletes the manager.
    void mStop() override;

    tFSCookieManager& mGetManager() { return fManager; }
    // The started part's cookie manager; throws as Instance does.
    static tFSCookieManager& Cookies() { return Instance()->mGetManager(); }

private:
    static tPart* fInstance;

    tFSCookieManager fManager;
    std::unique_ptr<twIOManager> fIOManager;
};
