#pragma once
// The mission matcher on the bench: its profile in the test folder, launched over a
// clock and a database that a test's fakes answer first. Match events the relay sends
// itself are counted by a recording creator the test puts under id 2.
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerBenchTest.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nMissionTest {

using nServerTest::tFakeClientRelay;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;

// Draws in the order given, then 0.
inline tMissionMatcherCtlrS::tRandom Scripted(std::deque<int32_t> draws)
{
    auto scripted = std::make_shared<std::deque<int32_t>>(std::move(draws));
    return [scripted] {
        if (scripted->empty())
            return 0;
        const int32_t next = scripted->front();
        scripted->pop_front();
        return next;
    };
}

// Four turns a year from turn 0.
inline tCurrentTime Turn(int32_t turn)
{
    return tCurrentTime(turn, 4, 60000, 2163, 0, 7, 20);
}

// The match events a relay sent itself, in order.
class tMatchEvents {
public:
    void Add(const nStoredProcedureArguments::tMissionMatchEvent& event)
    {
        std::scoped_lock lock(fMutex);
        fEvents.push_back(event);
    }
    std::vector<nStoredProcedureArguments::tMissionMatchEvent> Events() const
    {
        std::scoped_lock lock(fMutex);
        return fEvents;
    }

private:
    mutable std::mutex fMutex;
    std::vector<nStoredProcedureArguments::tMissionMatchEvent> fEvents;
};

class tRecordMatch : public nSwitch::tAsyncProcedure {
public:
    explicit tRecordMatch(std::shared_ptr<tMatchEvents> events) : fEvents(std::move(events))
    {
        AddState(2, [this](const nDataStore::tBuffer* data) {
            nStoredProcedureArguments::tMissionMatchEvent event;
            ReadProcedureRecord(data, event);
            Next();
            fEvents->Add(event);
        });
        Next();
    }

private:
    std::shared_ptr<tMatchEvents> fEvents;
};

class tMissionMatcherTest : public nServerTest::tServerBenchTest<tMissionMatcherWatchdog> {
protected:
    // Writes the profile's file (its section named).
    void WriteProfile(const std::string& file, const std::string& section, const std::string& body)
    {
        fFolder.Write("Profiles/Test/" + file, "Name = " + section + "\r\n" + body);
    }
    // The profile "Test" read afresh, for settings made without a bench.
    void Select()
    {
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Test");
    }
    void WriteAndSelect(const std::string& file, const std::string& section, const std::string& body)
    {
        WriteProfile(file, section, body);
        Select();
    }
    // The relay over fresh fakes: the clock answers the registration, the database the
    // campaign information with the missions listed; fakes runs before the launch.
    tMissionMatcherRelayS& Start(const std::vector<std::string>& missions = {}, const std::function<void()>& fakes = {},
                                 nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread)
    {
        NewBench(pool);
        fClock = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        nServerTest::AnswerRegistration(*fClock, Turn(0));
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        fDatabase->AnswerWith(64, [missions](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tCampaignInfo info;
            info.GetMissionList() = missions;
            nStoredProcedureArguments::tCampaignInfoRequest::tCampaignInfoResponse response;
            response.SetCampaignInfo(info);
            response.SetResult(0);
            request.Respond(response);
        });
        if (fakes)
            fakes();
        LaunchServer();
        return Relay();
    }
    void WaitForPublication()
    {
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the matcher's publication");
    }
    // Match events to the relay are recorded in fEvents from now on.
    void RecordMatchEvents()
    {
        std::shared_ptr<tMatchEvents> events = fEvents;
        Relay().AddCreator(2, [events] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRecordMatch(events)); });
    }
    tMissionMatcherRelayS& Relay() { return *static_cast<tMissionMatcherRelayS*>(fWatchdog->GetRelay()); }
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetMissionMatcherRelayAddress(); }

    tFakeRelay* fClock = nullptr;
    tFakeRelay* fDatabase = nullptr;
    std::shared_ptr<tMatchEvents> fEvents = std::make_shared<tMatchEvents>();
};

}  // namespace nMissionTest
