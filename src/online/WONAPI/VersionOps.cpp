/*
 * Fetches the versions of a product from its directory entry and answers questions about them. A
 * run clears the old results, lists the entry through a child GetDirOp, and both the blocking and
 * the asynchronous path end in ProcessListing, which stores the result and finishes the run. The
 * version set and the latest version are shared with calling threads and are guarded by fDataLock.
 */
#include "online/WONAPI/VersionOps.h"

#include "online/WONAPI/GetDirOp.h"

#include <algorithm>
#include <cstring>

namespace WONAPI {

VersionBaseOp::VersionBaseOp(const SmartPtr<ServerContext>& servers, const std::string& product)
    : fProduct(product),
      fServers(servers),
      fCompare(&VersionBaseOp::CompareBytes)
{
}

int VersionBaseOp::CompareBytes(const std::string& left, const std::string& right)
{
    // "1.10" sorts below "1.9", because the third bytes '1' and '9' decide; SetCompare is there
    // for products that need numeric order.
    const size_t common = std::min(left.size(), right.size());
    const int bytes = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
    if (bytes != 0)
        return bytes;
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

int VersionBaseOp::CheckVersion(const std::string& version) const
{
    AutoCrit lock(fDataLock);
    if (fVersions.count(version) == 0)
        return 0;
    return version == fLatest ? 2 : 1;
}

std::set<std::string> VersionBaseOp::GetVersions() const
{
    AutoCrit lock(fDataLock);
    return fVersions;
}

std::string VersionBaseOp::GetLatestVersion() const
{
    AutoCrit lock(fDataLock);
    return fLatest;
}

void GetVersionOp::RunHook()
{
    {
        AutoCrit lock(fDataLock);
        fVersions.clear();
        fLatest.clear();
    }
    std::string path = "/Version/" + fProduct;
    if (!fSecondComponent.empty())
        path += "/" + fSecondComponent;
    SmartPtr<GetDirOp> listing(new GetDirOp(fServers));
    listing->SetPath(StringToWString(path));
    listing->SetFlags(kListingFlags);
    if (IsAsync()) {
        // Tracking comes before the start, so a listing that completes at once is already
        // registered.
        Track(AsyncOpPtr(listing), 0);
        listing->RunAsync(OP_TIMEOUT_INFINITE);
        return;
    }
    listing->RunBlock(TimeLeft());
    ProcessListing(*listing);
}

bool GetVersionOp::ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag)
{
    (void)tag;
    if (const auto* listing = dynamic_cast<const GetDirOp*>(child.Get()))
        ProcessListing(*listing);
    return true;
}

void GetVersionOp::ProcessListing(const GetDirOp& listing)
{
    const WONStatus status = listing.GetStatus();
    if (status != WS_Success) {
        Finish(status);
        return;
    }
    std::set<std::string> versions;
    std::string latest;
    const DirEntityList& entities = listing.GetDirEntityList();
    if (!entities.empty()) {
        // The front entity alone is read; further ones are ignored.
        for (const DirDataObject& object : entities.front()->fDataObjects) {
            const std::string& name = object.fDataType;
            if (latest.empty() || fCompare(name, latest) > 0)
                latest = name;
            versions.insert(name);
        }
    }
    {
        AutoCrit lock(fDataLock);
        // Both members change under one lock, so CheckVersion cannot match a new set against an
        // old latest version.
        fVersions.swap(versions);
        fLatest.swap(latest);
    }
    Finish(WS_Success);
}

}  // namespace WONAPI
