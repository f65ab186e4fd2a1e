/*
 * Keeps passwords in a map keyed by account, behind the interface of the program's secret store.
 * One public flag decides whether it answers: while it is false, reads give nothing and changes
 * leave the map alone, so the entries are there again once it is true.
 */
#pragma once
// Test support: a secret store held in memory, that can be made to not answer.
#include "platform/SecretStore.h"

#include <map>
#include <optional>
#include <string>

namespace nPlatformTest {

class tMemorySecretStore final : public nPlatform::tSecretStore {
public:
    bool IsAvailable() override { return fAvailable; }
    std::optional<std::string> Get(const std::string& account) override
    {
        const auto found = fEntries.find(account);
        // A caller cannot tell a missing account from a store that does not answer.
        if (!fAvailable || found == fEntries.end())
            return std::nullopt;
        return found->second;
    }
    bool Set(const std::string& account, const std::string& password) override
    {
        if (!fAvailable)
            return false;
        fEntries[account] = password;
        return true;
    }
    bool Erase(const std::string& account) override
    {
        if (fAvailable)
            fEntries.erase(account);
        return true;
    }

    bool fAvailable = true;
    std::map<std::string, std::string> fEntries;
};

}  // namespace nPlatformTest
