// A campaign process for the cross-process tests of the records. Mode:
//   send <port> <name> <set>   connects to the central switch on 127.0.0.1:<port>,
//                              prints "switch id <n>", sends every case of the value
//                              set to the object published under <name> (message code
//                              = the case's index), prints "sent <count>" and runs
//                              until its standard input closes
// Exit code 0 on success.
#include "Meta/MetaDatabase/testing/StampClock.h"
#include "Meta/MetaDatabase/testing/ValueSets.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/Switch.h"
#include "switch/testing/NodeTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"
#include "switch/testing/TcpInterSwitchConnection.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nSwitch;

void Say(const std::string& line)
{
    std::cout << line << std::endl;
}

void WaitForInputEnd()
{
    std::string line;
    while (std::getline(std::cin, line)) {}
}

int RunSend(const tRefPtr<tTcpSocketThread>& thread, uint16_t port, const std::string& name, const std::string& setName)
{
    const nRecordTest::tValueSet* set = nRecordTest::FindValueSet(setName);
    if (set == nullptr) {
        Say("no set " + setName);
        return 4;
    }
    tRefPtr<tInterSwitchConnection> link(new tTcpInterSwitchConnection(thread, "127.0.0.1", port, 1000));
    tSwitch::SetupConnected(link);
    // The pool runs the link's packets once the switch is whole: a packet run while the
    // switch was still being set up would meet its directory half made.
    const nSwitchTest::tPoolPump pump;
    nSwitchTest::WaitUntil([] { return tSwitch::Instance()->IsConnected(); }, "the link to the central switch");
    tSwitch& theSwitch = *tSwitch::Instance();
    Say("switch id " + std::to_string(theSwitch.GetSwitchID()));
    const tRefPtr<tAddress> to = theSwitch.FindAddress(nSwitchTest::NameOf(name));
    if (to.Get() == nullptr)
        return 3;
    for (uint32_t code = 0; code < set->fCases.size(); ++code) {
        const std::unique_ptr<nDataStore::tStreamable> value = set->fCases[code].fFilled();
        theSwitch.Send(*to, code, *value);
    }
    Say("sent " + std::to_string(set->fCases.size()));
    WaitForInputEnd();
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The campaign's stream flags, before any link exists.
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    // Characters stamped as in the test program that compares them.
    nRecordTest::PinStampClock();
    if (arguments.size() != 4 || arguments[0] != "send")
        return 1;
    tThreadPool::Instance()->SetMaxThreadCount(1);
    tRefPtr<tTcpSocketThread> thread(new tTcpSocketThread);
    if (!thread->Start())
        return 2;
    const int result = RunSend(thread, static_cast<uint16_t>(std::stoul(arguments[1])), arguments[2], arguments[3]);
    // Ends at once: the process goes, and its peer sees the link lost.
    std::fflush(stdout);
    std::_Exit(result);
}
