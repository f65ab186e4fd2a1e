#pragma once
// The per-user protected storage of account passwords: one entry for each account,
// found by its e-mail address. The session's store keeps them in the desktop's Secret
// Service when one answers on the session bus; without one a password is simply not
// remembered, and nothing is written anywhere. Values are never logged.
#include <memory>
#include <optional>
#include <string>

namespace nPlatform {

class tSecretStore {
public:
    virtual ~tSecretStore() = default;
    // Whether a store answers now.
    virtual bool IsAvailable() = 0;
    // Nothing when the account has no entry or no store answers.
    virtual std::optional<std::string> Get(const std::string& account) = 0;
    // False when no store answers or it refused the value.
    virtual bool Set(const std::string& account, const std::string& password) = 0;
    // True when no entry of the account is left.
    virtual bool Erase(const std::string& account) = 0;
};

// The store of the user's desktop session (the Secret Service on the session bus).
std::unique_ptr<tSecretStore> MakeSessionSecretStore();

// Overwrites a text's characters before it is dropped.
void WipeText(std::string& text);

}  // namespace nPlatform
