/*
 * Turns two settings sections into help topics, in the order in which GetSectionNames gives the
 * names. Race topics may be live or plain, while general ones are plain whatever else their
 * section holds.
 */
#include "MetaClient/MetaClientHelpList/HelpItems.h"

#include "common/DataStore/SettingsInstances.h"

tHelpSettings::tHelpSettings()
{
    tClientSettings* settings = tClientSettings::Instance();
    std::vector<std::string> races;
    settings->GetSectionNames("Help/Race", &races);
    for (const std::string& name : races) {
        const std::string path = "Help/Race/" + name;
        std::string text;
        settings->GetString(path + "/Text", &text);
        // The presence of the key decides, not its value: UpdateData = 0 still makes a live topic,
        // one that asks about empire 0.
        if (settings->Exists(path + "/UpdateData")) {
            int32_t update = 0;
            settings->GetInt(path + "/UpdateData", &update);
            fRaceTopics.push_back(std::make_unique<tLiveHelpTopic>(name, text, update));
        } else {
            fRaceTopics.push_back(std::make_unique<tHelpTopic>(name, text));
        }
    }
    std::vector<std::string> general;
    settings->GetSectionNames("Help/General", &general);
    for (const std::string& name : general) {
        std::string text;
        settings->GetString("Help/General/" + name + "/Text", &text);
        fGeneralTopics.push_back(std::make_unique<tHelpTopic>(name, text));
    }
}
