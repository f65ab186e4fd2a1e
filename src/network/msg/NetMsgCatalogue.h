#pragma once
// The battle message catalogue: for every id 0 to 127, its name, what travels behind
// the header, the class it is written from and read into, the body size and who runs
// it. Ids 89 and above 106 are unused.
#include "network/msg/NetMsgClass.h"
#include "network/msg/NetMsgId.h"

#include <cstdint>

enum class tNetBody : uint8_t {
    kUnused,   // not an id of the catalogue
    kNoClass,  // a reserved name that nothing sends or runs
    kNone,     // always queued without a body: the frame is the header alone
    kClass,    // a body of the entry's class
};

enum class tNetExecutor : uint8_t {
    kNobody,
    kTargetEntity,
    kSessionDispatcher,
    kScriptManager,
    kShipSystems,  // the target ship passes it to its system set
    kShipStores,   // the target ship passes it to its stores
};

struct tNetCatalogueEntry {
    const char* fName = nullptr;  // the id's name, nullptr when it has none
    tNetBody fBody = tNetBody::kUnused;
    const tNetMsgClass* fOutClass = nullptr;  // the class a sender streams out
    const tNetMsgClass* fInClass = nullptr;   // the class a receiver streams into
    int32_t fFixedBytes = 0;                  // body bytes with every variable field empty
    bool fVariable = false;                   // the body holds texts or buffers
    tNetExecutor fExecutor = tNetExecutor::kNobody;
};

inline constexpr int kNetMessageIds = 128;

// The entry of id; an unused entry for ids outside 0 to 127.
const tNetCatalogueEntry& NetCatalogue(int32_t id);
