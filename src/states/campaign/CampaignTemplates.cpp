/*
 * Turns a folder of settings files into a sorted list of campaigns. The listing filters the
 * folder's entries by name, reads each remaining file into a campaign description and sorts the
 * result. A reader that fails hands back its reason as text, which the listing logs, so one bad
 * file costs only its own entry. No state is kept between calls.
 */
#include "states/campaign/CampaignTemplates.h"

#include "Meta/MetaDatabase/CampaignTemplate.h"
#include "common/Log/LogStream.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <cctype>

namespace nCampaignScreens {

namespace {

constexpr const char* kTemplateExtension = ".mct";
constexpr const char* kTitleFont = "~F:Sans12~";
constexpr const char* kDetailsFont = "~F:Sans10~";

}  // namespace

bool IsCampaignTemplateName(const std::string& name)
{
    const std::string extension = kTemplateExtension;
    // A bare ".mct" is refused, as its 4 characters are not more than the extension's 4. The same
    // test keeps the iterator below from stepping before the start of a short name.
    if (name.size() <= extension.size())
        return false;
    // Only the name's side is lowered, so "Alpha.MCT" passes. The cast matters because
    // std::tolower is undefined for a negative char.
    return std::equal(
        extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
        [](char wanted, char given) { return wanted == std::tolower(static_cast<unsigned char>(given)); });
}

// The caller's out is written only when every check has passed; problem is written only on
// failure.
bool ReadCampaignTemplate(const std::string& path, tCampaignInfo& out, std::string& problem)
{
    tGFSection campaignTemplate;
    tGFReadReport report;
    if (!nCampaignTemplate::ReadTemplateFile(path, &campaignTemplate, &report)) {
        problem = "it does not open";
        return false;
    }
    // A single skipped line rejects the whole file, and the first one is quoted as the reason.
    if (!report.empty()) {
        problem = "line " + std::to_string(report.front().fLine) + ": " + report.front().fReason;
        return false;
    }
    tCampaignInfo read(campaignTemplate);
    if (read.GetCampaignName().empty()) {
        problem = "it names no campaign";
        return false;
    }
    out = read;
    return true;
}

std::vector<tCampaignTemplate> ListCampaignTemplates(const std::string& folder)
{
    std::vector<tCampaignTemplate> listed;
    const std::string resolved = nPlatform::ResolveFileName(nPlatform::ToSlashes(folder));
    std::vector<nPlatform::tEntry> entries;
    if (!nPlatform::ListFolder(resolved, entries)) {
        nLog::GeneralStream << nLog::Warning << "No campaign templates: " << resolved << " does not open"
                            << nLog::EndMessage;
        return listed;
    }
    for (const nPlatform::tEntry& entry : entries) {
        if (!IsCampaignTemplateName(entry.fName))
            continue;
        tCampaignTemplate campaign{entry.fName, tCampaignInfo()};
        // Stands as the reason for a folder, since the test below then stops before reading. A
        // failed read overwrites it.
        std::string problem = "it is a folder";
        if (entry.fIsFolder || !ReadCampaignTemplate(resolved + "/" + entry.fName, campaign.fInfo, problem)) {
            nLog::ErrorStream << "The campaign template " << entry.fName << " is left out: " << problem
                              << nLog::EndMessage;
            continue;
        }
        listed.push_back(std::move(campaign));
    }
    // Names compare byte by byte, so "Zeta" comes before "alpha". Two files that share a campaign
    // name fall back to their file names, which keeps the order independent of the folder's.
    std::sort(listed.begin(), listed.end(), [](const tCampaignTemplate& a, const tCampaignTemplate& b) {
        const std::string& left = a.fInfo.GetCampaignName();
        const std::string& right = b.fInfo.GetCampaignName();
        return left != right ? left < right : a.fFileName < b.fFileName;
    });
    return listed;
}

std::string TemplateTitleText(const tCampaignInfo& campaign)
{
    return kTitleFont + campaign.GetCampaignName();
}

std::string TemplateDetailsText(const tCampaignInfo& campaign)
{
    return kDetailsFont + campaign.GetDescription();
}

}  // namespace nCampaignScreens
