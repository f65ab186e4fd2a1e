// The presence profile cache "gp.info": any text is loaded, the profiles left after a
// disconnect are saved, the save is loaded into a new connection and saved again; both
// saves must be equal.
#include "FuzzSupport.h"
#include "online/presence/gpiProfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string LoadAndSave(const std::string& text)
{
    GPConnection connection = nullptr;
    if (PresenceInitialize(&connection) != GP_NO_ERROR)
        std::abort();
    auto* record = static_cast<GPIConnection*>(connection);
    gpiLoadProfilesFromText(record, text);
    PresenceDisconnect(&connection);
    const std::string saved = gpiProfilesText(record);
    record->infoCaching = false;
    PresenceDestroy(&connection);
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string first = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size));
    const std::string second = LoadAndSave(first);
    if (first != second)
        std::abort();
    nFuzz::Observe(first);
    return 0;
}
