#pragma once
// The six records that object directories of different switches exchange about names,
// each sent to object 1 of a switch with procedure 0 (the message ID is the code):
//   0 tPublishUniqueName           name, owner's address            (to the central)
//   1 tUnPublishUniqueName         name, address withdrawn, sender  (to the central)
//   2 tFindUniqueName              request header, name             (to the central)
//   3 tFindUniqueName::tResponse   name, address                    (to a proxy)
//   4 tUniqueNameReplaced          name, new address                (to a proxy)
//   5 tUniqueNameClosed            name                             (to a proxy)
// Names and addresses are written framed (by the stream's flags), fields in that order.
#include "common/DataStore/Streamable.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/RequestWithResponse.h"
#include "switch/UniqueName.h"

#include <cstdint>

namespace nSwitch {

enum eNameMessage : uint32_t {
    kPublishUniqueNameCode = 0,
    kUnPublishUniqueNameCode = 1,
    kFindUniqueNameCode = 2,
    kFindUniqueNameResponseCode = 3,
    kUniqueNameReplacedCode = 4,
    kUniqueNameClosedCode = 5,
};

// A name and an address: the shape of codes 0, 3 and 4.
class tNameAndAddress : public nDataStore::tStreamable {
public:
    tNameAndAddress();
    tNameAndAddress(const tUniqueName& name, const tAddress& address);
    ~tNameAndAddress() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    bool operator==(const tNameAndAddress& other) const { return fName == other.fName && fAddress == other.fAddress; }

    tUniqueName fName;
    tAddress fAddress;
};

class tPublishUniqueName : public tNameAndAddress {
    QV_CLASS_KEY(tPublishUniqueName, ".?AVtPublishUniqueName@nSwitch@@")

public:
    using tNameAndAddress::tNameAndAddress;
};

class tUniqueNameReplaced : public tNameAndAddress {
    QV_CLASS_KEY(tUniqueNameReplaced, ".?AVtUniqueNameReplaced@nSwitch@@")

public:
    using tNameAndAddress::tNameAndAddress;
};

class tUnPublishUniqueName : public nDataStore::tStreamable {
    QV_CLASS_KEY(tUnPublishUniqueName, ".?AVtUnPublishUniqueName@nSwitch@@")

public:
    tUnPublishUniqueName();
    tUnPublishUniqueName(const tUniqueName& name, const tAddress& address, const tAddress& directory);
    ~tUnPublishUniqueName() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const tAddress& GetAddress() const { return fAddress; }
    const tAddress& GetDirectory() const { return fDirectory; }
    bool operator==(const tUnPublishUniqueName& other) const
    {
        return fName == other.fName && fAddress == other.fAddress && fDirectory == other.fDirectory;
    }

    tUniqueName fName;

private:
    tAddress fAddress;
    tAddress fDirectory;
};

class tUniqueNameClosed : public nDataStore::tStreamable {
    QV_CLASS_KEY(tUniqueNameClosed, ".?AVtUniqueNameClosed@nSwitch@@")

public:
    tUniqueNameClosed();
    explicit tUniqueNameClosed(const tUniqueName& name);
    ~tUniqueNameClosed() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    bool operator==(const tUniqueNameClosed& other) const { return fName == other.fName; }

    tUniqueName fName;
};

class tFindUniqueName : public tRequestWithResponse {
    QV_CLASS_KEY(tFindUniqueName, ".?AVtFindUniqueName@nSwitch@@")

public:
    // The answer: a plain record without a result code.
    class tResponse : public tNameAndAddress {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tFindUniqueName@nSwitch@@")

    public:
        using tNameAndAddress::tNameAndAddress;
    };

    tFindUniqueName();
    tFindUniqueName(const tRefPtr<tAddress>& returnAddress, uint32_t returnMessageID);
    ~tFindUniqueName() override;

    // The request header, then the framed name.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    bool operator==(const tFindUniqueName& other) const { return SameHeader(other) && fName == other.fName; }

    tUniqueName fName;
};

}  // namespace nSwitch
