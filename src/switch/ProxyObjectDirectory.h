#pragma once
// The object directory of a connected switch. It publishes the public names of its own
// objects to the central directory, asks the central directory for names it does not
// know (their messages wait in a message cache at a temporary address meanwhile), and
// applies the central directory's notices: 3 found, 4 replaced, 5 closed. Those
// notices are believed only from the central link or this process (refused with a
// Warning otherwise). Names asked before the switch knows its own ID and the central
// directory wait in a pending list and are asked once, right after both arrived.
#include "switch/ObjectDirectory.h"

#include <mutex>
#include <vector>

namespace nSwitch {

class tProxyObjectDirectory : public tObjectDirectory {
public:
    explicit tProxyObjectDirectory(tDataHandler* theSwitch);

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override;
    void SetLocalSwitchID(int32_t switchID) override;
    void SetCentralDirectoryID(const tRefPtr<tAddress>& address) override;
    void ClearCentralDirectory() override;
    tRefPtr<tAddress> AddName(const tUniqueName& name, tDataHandler* handler, bool temporary,
                              const tAddress* existing) override;
    tRefPtr<tAddress> FindName(const tUniqueName& name, const tAddress* asking) override;
    void CloseName(tNameInfo& entry) override;

    // Sends the lookup now, or keeps it until the ID and the central directory are known.
    virtual void AskCentral(const tUniqueName& name);
    virtual void AskPendingNames();
    std::size_t PendingNameCount() const;

private:
    bool CanAsk() const;
    void EnterTemporary(const tUniqueName& name);

    mutable std::mutex fPendingLock;
    std::vector<tUniqueName> fPendingNames;
};

}  // namespace nSwitch
