#pragma once
// Test support: the sample tree's ship and fighter tables as the process's managers read
// them, for one scope, with file reads rooted in a folder of the scope's own. The data
// folder is the test program's QV_SAMPLE_DATA_DIR.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/testing/FolderTestSupport.h"

namespace nShipSysTest {

class tSampleTablesScope {
public:
    explicit tSampleTablesScope(const char* dataFolder)
    {
        SetCRTFileRootForTesting(fFolder.Path());
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
        ShipSpecManager().SetProgramFolder(dataFolder);
        FighterSpecMgr().SetFolder(dataFolder);
    }
    ~tSampleTablesScope()
    {
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
    }
    tSampleTablesScope(const tSampleTablesScope&) = delete;
    tSampleTablesScope& operator=(const tSampleTablesScope&) = delete;

    nPlatform::tTestFolder fFolder;
};

}  // namespace nShipSysTest
