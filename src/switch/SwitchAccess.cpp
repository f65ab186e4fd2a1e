#include "switch/SwitchAccess.h"

#include "common/Debug/Validate.h"

#include <atomic>

namespace nSwitch {

namespace {

std::atomic<tSwitchAccess*> gInstalled{nullptr};

// Answers every call while no switch is installed: a report, nothing done.
class tNoSwitch : public tSwitchAccess {
public:
    using tSwitchAccess::Send;
    using tSwitchAccess::SendBuffer;

    void Send(const tAddress&, uint32_t, const nDataStore::tStreamable&, const tOrigin&) override { Report(); }
    void SendBuffer(const tAddress&, uint32_t, const nDataStore::tBuffer*, const tOrigin&) override { Report(); }
    tRefPtr<tAddress> RegisterLocalObject(tDataHandler*) override { return Report(); }
    void PublishHandler(const tUniqueName&, tDataHandler*) override { Report(); }
    void ObjectClosed(tDataHandler*) override { Report(); }
    tRefPtr<tAddress> FindAddress(const tUniqueName&) override { return Report(); }

private:
    static tRefPtr<tAddress> Report()
    {
        QV_VALIDATE_TEXT(false, "no switch installed");
        return {};
    }
};

}  // namespace

void tSwitchAccess::Install(tSwitchAccess* access)
{
    // Release pairs with the acquire in Installed: a thread that sees the pointer also sees
    // everything written to the object before Install.
    gInstalled.store(access, std::memory_order_release);
}

tSwitchAccess* tSwitchAccess::Installed()
{
    return gInstalled.load(std::memory_order_acquire);
}

tSwitchAccess& tSwitchAccess::Get()
{
    static tNoSwitch noSwitch;
    tSwitchAccess* installed = Installed();
    return installed != nullptr ? *installed : noSwitch;
}

}  // namespace nSwitch
