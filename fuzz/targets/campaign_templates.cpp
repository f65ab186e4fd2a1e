// Arbitrary bytes as a single-player campaign template beside a good one, through the
// listing and the details texts: the listing never fails, keeps the good template,
// lists by name, and every text it gives is bounded by the file it came from.
#include "FuzzSupport.h"
#include "platform/FileAccess.h"
#include "states/campaign/CampaignTemplates.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kGood = "Name = \"Border Marches\"\r\nDescription = \"A quiet border\"\r\n[Races]\r\na = 0\r\n";
// The longest marker the details texts add.
constexpr std::size_t kMarker = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = "campaigns";
    nPlatform::MakeFolder(nFuzz::InFolder(folder));
    nFuzz::WriteFile(reinterpret_cast<const uint8_t*>(kGood), std::char_traits<char>::length(kGood),
                     folder + "/good.mct");
    nFuzz::WriteFile(data, size, folder + "/fuzzed.MCT");
    const auto listed = nCampaignScreens::ListCampaignTemplates(nFuzz::InFolder(folder));
    bool good = false;
    const std::string* previous = nullptr;
    for (const nCampaignScreens::tCampaignTemplate& campaign : listed) {
        const std::string& name = campaign.fInfo.GetCampaignName();
        good = good || (campaign.fFileName == "good.mct" && name == "Border Marches");
        if (previous != nullptr && name < *previous)
            nFuzz::Fail("the templates are not listed by name");
        previous = &name;
        const std::size_t bound = (campaign.fFileName == "good.mct" ? 80 : size) + kMarker;
        const std::string title = nCampaignScreens::TemplateTitleText(campaign.fInfo);
        const std::string details = nCampaignScreens::TemplateDetailsText(campaign.fInfo);
        if (title.size() > bound || details.size() > bound)
            nFuzz::Fail("a details text longer than its template");
        nFuzz::Observe(title);
        nFuzz::Observe(details);
    }
    if (!good)
        nFuzz::Fail("the good template was not listed");
    return 0;
}
