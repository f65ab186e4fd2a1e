#pragma once
// Test support: a campaign's listing on the stand-in directory as a central switch makes
// it, its record written with version byte and class check word.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "tools/fakesvc/DirectoryTree.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nWONTest {

// The listed record's bytes of a campaign (with a server password when one is given).
inline std::string CampaignRecordBytes(const std::string& campaign, const std::string& password = "")
{
    tCampaignInfo info;
    info.SetCampaignName(campaign);
    info.SetTemplateName("Frontier");
    if (!password.empty())
        info.SetServerPassword(password);
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.SetFlags(nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC, true);
        nDataStore::WriteStreamable(output, info);
    }
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

// Lists a service of the name at the loopback port under the path, added at the time
// (seconds) by this host, with the data objects (by default the campaign's record).
inline void ListCampaign(nFakeSvc::tDirectoryTree& tree, const std::u16string& path, const std::string& name,
                         uint16_t port, uint32_t added, std::vector<nFakeSvc::tDataObject> data)
{
    nFakeSvc::tDirService service;
    service.fName = service.fDisplayName = std::u16string(name.begin(), name.end());
    service.fAddress = nFakeSvc::SixByteAddress(0x7F000001, port);
    service.fOwner = 0x7F000001;
    service.fAdded = added;
    service.fData = std::move(data);
    tree.mMake(path).fServices.push_back(std::move(service));
}

inline void ListCampaign(nFakeSvc::tDirectoryTree& tree, const std::string& name, uint16_t port, uint32_t added)
{
    ListCampaign(tree, u"/Campaigns", name, port, added, {{"tCampaignInfo", CampaignRecordBytes(name)}});
}

}  // namespace nWONTest
