/*
 * Keeps passwords through libsecret's blocking calls, with the account as the "email" attribute.
 * Get, Set and Erase first ask IsAvailable(), which looks for a session bus before it contacts the
 * Secret Service, so without a bus no libsecret call is made. Errors are freed on the spot and
 * reach the caller only as an empty result or false.
 */
#include "platform/SecretStore.h"

#include <cstdlib>
#include <cstring>
#include <libsecret/secret.h>
#include <sys/stat.h>

namespace nPlatform {

namespace {

// Static because libsecret is handed a pointer to it; the null name ends the attribute list.
// Lookups match the schema name as well as the attribute, so changing either would hide the
// entries already stored.
const SecretSchema* AccountSchema()
{
    static const SecretSchema schema = {"org.quorvane.Quorvane2.Account",
                                        SECRET_SCHEMA_NONE,
                                        {{"email", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

constexpr const char* kLabel = "Quorvane2 account password";

// Only an existing session bus is asked: without one the bus library would start a bus
// of its own (and leave files behind).
bool SessionBusPresent()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return true;
    // Without an address the bus is expected as a socket in the runtime folder: /run/user/1000
    // gives /run/user/1000/bus. A plain file of that name does not count.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return false;
    struct stat info {};
    const std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Back to null as well as freed, since GLib expects an error pointer to be null when it is passed
// to a call.
void DropError(GError*& error)
{
    if (error != nullptr)
        g_error_free(error);
    error = nullptr;
}

class tSessionSecretStore final : public tSecretStore {
public:
    bool IsAvailable() override
    {
        if (!SessionBusPresent())
            return false;
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        const bool answered = service != nullptr && error == nullptr;
        DropError(error);
        if (service != nullptr)
            g_object_unref(service);
        return answered;
    }

    std::optional<std::string> Get(const std::string& account) override
    {
        if (!IsAvailable())
            return std::nullopt;
        GError* error = nullptr;
        // The last nullptr ends the variable list of attribute names and values; without it the
        // call would read past its arguments.
        gchar* found = secret_password_lookup_sync(AccountSchema(), nullptr, &error, "email", account.c_str(), nullptr);
        DropError(error);
        if (found == nullptr)
            return std::nullopt;
        std::string password(found);
        // Clears the memory before it frees it, which g_free would not do.
        secret_password_free(found);
        return password;
    }

    bool Set(const std::string& account, const std::string& password) override
    {
        if (!IsAvailable())
            return false;
        GError* error = nullptr;
        const gboolean stored =
            secret_password_store_sync(AccountSchema(), SECRET_COLLECTION_DEFAULT, kLabel, password.c_str(), nullptr,
                                       &error, "email", account.c_str(), nullptr);
        const bool ok = stored && error == nullptr;
        DropError(error);
        return ok;
    }

    bool Erase(const std::string& account) override
    {
        if (!IsAvailable())
            return true;
        GError* error = nullptr;
        secret_password_clear_sync(AccountSchema(), nullptr, &error, "email", account.c_str(), nullptr);
        // The call's own result says whether something was removed, so it is false for an account
        // without an entry; only an error counts as failure here.
        const bool ok = error == nullptr;
        DropError(error);
        return ok;
    }
};

}  // namespace

std::unique_ptr<tSecretStore> MakeSessionSecretStore()
{
    return std::make_unique<tSessionSecretStore>();
}

void WipeText(std::string& text)
{
    // Volatile keeps the compiler from dropping writes to characters that are not read again. The
    // loop needs the size, so clear() comes last.
    volatile char* chars = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        chars[i] = '\0';
    text.clear();
}

}  // namespace nPlatform
