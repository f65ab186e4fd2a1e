#pragma once
// The object directory of the central switch, and of a process alone: the authority
// for every name in the star. It is its own central directory. An unknown name is
// entered as temporary with a new message cache; the directory that asked is entered
// as a subscriber of the name.
//
// Directory messages it takes (to object 1): 0 publish, 1 withdraw, 2 find. They are
// checked against who sent them before any table changes (each refusal a Warning that
// names origin, code and reason): 0 and 1 only for addresses on the sending switch, a
// name beginning " *~Server~* " published only by this process or a server link, a
// client relay's or panel's name (one of the campaign client's fixed names, such as
// "MissionRelayNameC" or "PlayerRelayC", and an account) by a client only under its
// own account, 2 only
// answering to the sending switch's directory, and at most 1,024 unpublished names
// entered for one link. A close whose address is no longer the name's is refused and
// logged, so a late close cannot take a name its new owner published.
#include "switch/ObjectDirectory.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace nSwitch {

class tCentralObjectDirectory : public tObjectDirectory {
public:
    static constexpr uint32_t kMaxUnpublishedPerLink = 1024;

    explicit tCentralObjectDirectory(tDataHandler* theSwitch);

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override;
    tRefPtr<tAddress> FindName(const tUniqueName& name, const tAddress* asking) override;
    // The base's, then the notices to the name's subscribers when an entry changed: a
    // new real address (code 4) to all, a closing (code 5) to all but the switch the
    // name was on.
    tRefPtr<tAddress> PublishName(const tUniqueName& name, const tAddress& address) override;

private:
    // Why the sender may not do this, or empty when it may.
    static std::string RefusalOf(const tOrigin& origin, int32_t addressSwitch);
    void Refuse(const tOrigin& origin, uint32_t code, const std::string& reason) const;
    void OnPublish(const nDataStore::tBuffer* data, const tOrigin& origin);
    void OnUnPublish(const nDataStore::tBuffer* data, const tOrigin& origin);
    void OnFind(const nDataStore::tBuffer* data, const tOrigin& origin);

    std::mutex fCountLock;
    std::map<int32_t, uint32_t> fUnpublishedByLink;
};

}  // namespace nSwitch
