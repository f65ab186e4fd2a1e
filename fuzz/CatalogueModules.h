#pragma once
// The mission modules of the catalogue's fuzz targets: every module loads and
// describes itself by its file name (as title too).
#include "missions/MissionCatalogue.h"

#include <cstdint>
#include <string>

namespace nFuzz {

class tAcceptingModules : public tCatalogueModules {
public:
    int32_t LoadScript(const std::string& fileName) override
    {
        fName = fileName;
        return 0;
    }
    bool GetScriptDescription(tMissionDescription& description) override
    {
        description.fFileName = fName;
        description.fTitle = fName;
        return true;
    }
    void UnloadScript() override {}

    std::string fName;
};

}  // namespace nFuzz
