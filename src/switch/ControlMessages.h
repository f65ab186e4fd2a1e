#pragma once
// The bodies of the control messages switches send to each other's object 0 (the switch
// itself), all version 0, integers u32 little-endian, nested addresses framed:
//   0 tAssignSwitchID            switch ID
//   1 tAssignCentralDirectoryID  a reserved u32 (written 0, ignored), the central directory
//   2 tGetConnectionIP           return address, answer message ID (3), switch ID asked
//   3 tGetConnectionIP::tResponse switch ID, the IP text
//   4 tPing                      return address
//   5 tPong                      nothing
#include "common/DataStore/Streamable.h"
#include "switch/Address.h"

#include <cstdint>
#include <string>

namespace nSwitch {

enum eControlCode : uint32_t {
    kAssignSwitchIDCode = 0,
    kAssignCentralDirectoryCode = 1,
    kGetConnectionIPCode = 2,
    kConnectionIPCode = 3,
    kPingCode = 4,
    kPongCode = 5,
};

class tAssignSwitchID : public nDataStore::tStreamable {
    QV_CLASS_KEY(tAssignSwitchID, ".?AVtAssignSwitchID@nSwitch@@")

public:
    explicit tAssignSwitchID(uint32_t switchID = 0);
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t fSwitchID;
};

class tAssignCentralDirectoryID : public nDataStore::tStreamable {
    QV_CLASS_KEY(tAssignCentralDirectoryID, ".?AVtAssignCentralDirectoryID@nSwitch@@")

public:
    tAssignCentralDirectoryID();
    explicit tAssignCentralDirectoryID(const tAddress& directory);
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t fReserved = 0;
    tAddress fDirectory;
};

class tGetConnectionIP : public nDataStore::tStreamable {
    QV_CLASS_KEY(tGetConnectionIP, ".?AVtGetConnectionIP@nSwitch@@")

public:
    class tResponse : public nDataStore::tStreamable {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tGetConnectionIP@nSwitch@@")

    public:
        tResponse();
        tResponse(uint32_t switchID, std::string ip);
        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        uint32_t fSwitchID = 0;
        std::string fIP;
    };

    tGetConnectionIP();
    tGetConnectionIP(const tAddress& returnAddress, uint32_t switchID);
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tAddress fReturnAddress;
    uint32_t fReturnMessageID = kConnectionIPCode;
    uint32_t fSwitchID = 0;
};

class tPing : public nDataStore::tStreamable {
    QV_CLASS_KEY(tPing, ".?AVtPing@nSwitch@@")

public:
    tPing();
    explicit tPing(const tAddress& returnAddress);
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tAddress fReturnAddress;
};

class tPong : public nDataStore::tStreamable {
    QV_CLASS_KEY(tPong, ".?AVtPong@nSwitch@@")

public:
    tPong();
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;
};

}  // namespace nSwitch
