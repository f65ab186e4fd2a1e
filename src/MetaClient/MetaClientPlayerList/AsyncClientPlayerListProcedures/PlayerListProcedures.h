#pragma once
// The player list's procedures: the start-up (0) asks the character server for every
// human character (answered at 1); a character's log-on event (2) asks for that one
// (answered at 3); its log-off event (3) removes it; the details asked by a right click
// come back at 4.
#include "common/Database/ID.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <vector>

class tMetaClientPlayerListPanel;

namespace nAsyncClientPlayerListProcedures {

class tInitialize : public nSwitch::tAsyncProcedure {
public:
    explicit tInitialize(tMetaClientPlayerListPanel* panel);

private:
    void Ask(const nDataStore::tBuffer* data);
    void Answer(const nDataStore::tBuffer* data);
    tMetaClientPlayerListPanel* fPanel;
};

class tCharacterLoggedOn : public nSwitch::tAsyncProcedure {
public:
    explicit tCharacterLoggedOn(tMetaClientPlayerListPanel* panel);

private:
    void Ask(const nDataStore::tBuffer* data);
    void Answer(const nDataStore::tBuffer* data);
    tMetaClientPlayerListPanel* fPanel;
};

class tCharacterLoggedOff : public nSwitch::tAsyncProcedure {
public:
    explicit tCharacterLoggedOff(tMetaClientPlayerListPanel* panel);

private:
    void Remove(const nDataStore::tBuffer* data);
    tMetaClientPlayerListPanel* fPanel;
};

class tCharacterReceived : public nSwitch::tAsyncProcedure {
public:
    explicit tCharacterReceived(tMetaClientPlayerListPanel* panel);

private:
    void Queue(const nDataStore::tBuffer* data);
    tMetaClientPlayerListPanel* fPanel;
};

// Asks the character server (its procedure 8) for the human characters of those ids
// (none: all), answered to the panel at that code; reported and nothing sent without
// its address.
void RequestCharacters(tMetaClientPlayerListPanel& panel, const tRefPtr<nSwitch::tAddress>& returnAddress,
                       uint32_t returnMessageID, const std::vector<nDatabase::tID>& ids);
void RequestCharacters(tMetaClientPlayerListPanel& panel, uint16_t code, const std::vector<nDatabase::tID>& ids);

void RegisterPlayerListCreators(tMetaClientPlayerListPanel& panel);

}  // namespace nAsyncClientPlayerListProcedures
