#pragma once
// The version check: the valid versions of a product are the data-object types of the
// directory entry "/Version/<product>" (and "/<second component>" when one is given).
// GetVersionOp lists that entry (its own flags 0x0A01: the data objects with their
// types), holds each version once and picks the latest by the comparison function
// (by default the texts byte by byte, a prefix comparing lower). A failed listing ends
// the run with its status and no versions; a listing without an entity is a success
// with none.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/ServerRequest.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace WONAPI {

class GetDirOp;

class VersionBaseOp : public AsyncOpWithTracker {
public:
    using Compare = std::function<int(const std::string&, const std::string&)>;

    VersionBaseOp(const SmartPtr<ServerContext>& servers, const std::string& product);

    void SetSecondComponent(const std::string& component) { fSecondComponent = component; }
    void SetCompare(const Compare& compare) { fCompare = compare; }

    // 0: not listed; 1: listed but not the latest; 2: the latest.
    int CheckVersion(const std::string& version) const;
    bool IsLatestVersion(const std::string& version) const { return CheckVersion(version) == 2; }
    bool IsValidVersion(const std::string& version) const { return CheckVersion(version) != 0; }
    std::set<std::string> GetVersions() const;
    std::string GetLatestVersion() const;

    static int CompareBytes(const std::string& left, const std::string& right);

protected:
    std::string fProduct;
    std::string fSecondComponent;
    SmartPtr<ServerContext> fServers;
    std::set<std::string> fVersions;
    std::string fLatest;
    Compare fCompare;
};

class GetVersionOp : public VersionBaseOp {
public:
    static constexpr uint32_t kListingFlags = 0x0A01;

    GetVersionOp(const SmartPtr<ServerContext>& servers, const std::string& product) : VersionBaseOp(servers, product)
    {
    }

protected:
    void RunHook() override;
    bool ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag) override;
    // Takes the finished listing's versions and finishes the run.
    void ProcessListing(const GetDirOp& listing);
};

}  // namespace WONAPI
