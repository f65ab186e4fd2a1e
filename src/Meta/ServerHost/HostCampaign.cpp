/*
 * Checks, or first makes, the one campaign save that a host profile works on. Prepare scans the
 * database folder, looks for the automatic save by its language-dependent name, and then either
 * builds a new database from a template or compares the saved campaign's name with the wanted one.
 * Both ways use the shared tVQXFileDatabaseMgr instance, which is reset before Prepare returns
 * from them. The server settings must be loaded beforehand, since the folders and the language
 * come from there.
 */
#include "Meta/ServerHost/HostCampaign.h"

#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/CampaignTemplate.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "common/DataStore/GenericFile.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/FileNames.h"
#include "platform/TextCase.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace nHostCampaign {

namespace {

// The value starts at 1, so the English name is used unless the setting yields 0.
std::string AutoSaveName()
{
    int32_t english = 1;
    tServerSettings::Instance()->GetInt("Language/Settings/English", &english);
    return english == 0 ? nAsyncDatabaseProcedure::tAsyncDatabaseSingle::kGermanAutoSaveName
                        : nAsyncDatabaseProcedure::tAsyncDatabaseSingle::kEnglishAutoSaveName;
}

// The index of the automatic save among the scanned saves.
std::optional<std::size_t> FindSave(tVQXFileDatabaseMgr& manager, const std::string& name)
{
    // The position in this list is what Prepare passes to GetCampaignInfo, so the index belongs to
    // the scan made just before.
    const std::vector<nDatabase::tFileDatabaseMgr::tDatabaseInfo*> saves = manager.GetDatabases(false);
    for (std::size_t i = 0; i < saves.size(); ++i)
        if (saves[i]->fName == name)
            return i;
    return std::nullopt;
}

// The template whose "Name" is the name, from the campaigns folder.
bool FindTemplate(const std::string& name, tGFSection& found, std::string& reason)
{
    std::string folder;
    tServerSettings::Instance()->GetString("Assets/Paths/Campaigns", &folder);
    const std::string resolved = nPlatform::ResolveFileName(nPlatform::ToSlashes(folder));
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and
    // the name is reported as not found. Directory order is unspecified, so if two templates share
    // a name, either may be taken.
    for (std::filesystem::directory_iterator it(resolved, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || !nPlatform::EqualNoCase(it->path().extension().string(), ".mct"))
            continue;
        tGFSection section;
        if (!nCampaignTemplate::ReadTemplateFile(it->path().string(), &section))
            continue;
        // The extension is matched without regard to case, but the template's name must match
        // exactly; the file's own name plays no part.
        std::string templateName;
        nCampaignTemplate::TakeTemplateText(section, nCampaignTemplate::kNameKey, &templateName);
        if (templateName == name) {
            found.CopyContents(section);
            return true;
        }
    }
    reason = "no campaign template named \"" + name + "\" in " + resolved;
    return false;
}

}  // namespace

// Each refusal sets reason and leaves done false; only the two successful branches set it.
bool Prepare(const std::string& templateName, const std::string& campaign, const std::string& password,
             std::string& reason)
{
    std::string root;
    tServerSettings::Instance()->GetString("Database/FileDB/Path", &root);
    if (root.empty()) {
        reason = "the profile names no campaign database folder (\"Database/FileDB/Path\")";
        return false;
    }
    const std::string saveName = AutoSaveName();
    tVQXFileDatabaseMgr* manager = tVQXFileDatabaseMgr::Instance();
    bool done = false;
    // Database failures thrown inside become a reason, so the reset after the block is reached in
    // that case too.
    try {
        manager->ScanDatabases(root);
        const std::optional<std::size_t> save = FindSave(*manager, saveName);
        if (!templateName.empty()) {
            tGFSection campaignTemplate;
            // This test comes before the template is even looked up, so an existing save is left
            // alone whatever template is named.
            if (save) {
                reason = "a campaign is saved in " + root + " already (\"" +
                         manager->GetCampaignInfo(*save).GetCampaignName() + "\"): it is not replaced";
            } else if (FindTemplate(templateName, campaignTemplate, reason)) {
                // The info starts from the template's contents; the name and password have to be
                // set before the database is created from it.
                tCampaignInfo info(campaignTemplate);
                info.SetCampaignName(campaign);
                info.SetServerPassword(password);
                manager->CreateCampaignDatabase(info);
                manager->SaveDatabase(saveName);
                manager->CloseDatabase();
                done = true;
            }
        } else if (!save) {
            reason = "no campaign is saved in " + root + ": --new \"<template>\" makes one";
        } else if (manager->GetCampaignInfo(*save).GetCampaignName() != campaign) {
            reason = "the campaign saved in " + root + " is \"" + manager->GetCampaignInfo(*save).GetCampaignName() +
                     "\", not \"" + campaign + "\"";
        } else if (!password.empty()) {
            // An existing campaign keeps the password it was made with, so one given here is
            // refused rather than silently ignored.
            reason = "the server password is set when the campaign is made (--new)";
        } else {
            done = true;
        }
    } catch (const std::exception& failure) {
        reason = std::string("the campaign database could not be prepared: ") + failure.what();
        done = false;
    }
    tVQXFileDatabaseMgr::ResetInstance();
    return done;
}

}  // namespace nHostCampaign
