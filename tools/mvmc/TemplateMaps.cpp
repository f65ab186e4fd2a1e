/*
 * Reads one campaign template as settings text, builds the campaign info from it and holds its
 * three map names against the maps folder in turn. The first fault throws, so the names after it
 * go unchecked.
 */
#include "tools/mvmc/TemplateMaps.h"

#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/DataStore/GenericFile.h"
#include "tools/common/ToolSupport.h"

#include <filesystem>
#include <sstream>
#include <utility>

namespace nMvmc {

void CheckTemplateMaps(const std::string& mapsFolder, const std::string& templatePath)
{
    std::istringstream input(nTools::ReadWholeFile(templatePath));
    tGFSection section;
    tGFReadReport report;
    section.Read(&input, &report);
    // Stops before the campaign info is built, so no name is taken from a template with a bad
    // line.
    if (!report.empty())
        nTools::FailAt(templatePath, static_cast<int>(report.front().fLine), report.front().fReason);
    const tCampaignInfo info(section);
    for (const auto& [key, name] :
         {std::pair{"EarlyMapName", info.GetEarlyMapName()}, std::pair{"MidMapName", info.GetMidMapName()},
          std::pair{"LateMapName", info.GetLateMapName()}}) {
        const std::string at = templatePath + ": \"" + key + "\": \"" + name + "\" ";
        // Tested before the name is joined to the folder, since "../Up.mvm" could reach a file
        // outside it.
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos)
            nTools::Fail(at + "is no bare file name");
        // With an error code, is_regular_file gives false instead of throwing, so a missing map
        // gets the message below.
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::path(mapsFolder) / name, error))
            nTools::Fail(at + "is no map of " + mapsFolder);
    }
}

}  // namespace nMvmc
