// The presence kit's e-mail check: the first byte says whether the search link has
// closed, the rest is what the search server answered. The check ends with its answer,
// its failure or the server's error, and never reads past the reply.
#include "FuzzSupport.h"
#include "online/presence/gpiCallback.h"
#include "online/presence/gpiOperation.h"
#include "online/presence/gpiSearch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Answer(GPConnection*, void* arg, void*)
{
    const auto* answer = static_cast<GPIsValidEmailResponseArg*>(arg);
    nFuzz::Observe(static_cast<uint64_t>(answer->result * 2 + answer->isValid));
    nFuzz::Observe(answer->email);
}

void Error(GPConnection*, void* arg, void*)
{
    nFuzz::Observe(static_cast<GPErrorArg*>(arg)->errorString);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const bool closed = (reader.U8() & 1) != 0;
    GPConnection connection = nullptr;
    if (PresenceInitialize(&connection) != GP_NO_ERROR)
        std::abort();
    auto* record = static_cast<GPIConnection*>(connection);
    record->infoCaching = false;
    PresenceSetCallback(&connection, GP_ERROR, Error, nullptr);
    auto* search = new GPISearchData;
    std::strcpy(search->email, "ann@example.org");
    ++record->numSearches;
    GPIOperation* operation = gpiAddOperation(record, GPI_SEARCH, search, false, Answer, nullptr);
    operation->state = GPI_SEARCH_WAITING;
    search->inputBuffer.data = reader.Rest();
    nFuzz::Observe(static_cast<uint64_t>(gpiProcessSearchInput(record, operation, closed)));
    if (search->remove)
        gpiRemoveOperation(record, operation);
    gpiEndFailedOperations(record);
    gpiProcessCallbacks(&connection);
    PresenceDestroy(&connection);
    return 0;
}
