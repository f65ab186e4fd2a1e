/*
 * Runs switch code in one process with real address and name handling but no links. A message sent
 * through tTestSwitch is counted, goes to its directory, and is delivered from there to the
 * handler behind the address. The switch is a recording handler too, so it can be inspected like
 * any other receiver. The call log and the received messages have their own mutexes and are handed
 * out as copies, so a test may read them while other threads deliver.
 */
#pragma once
// Test support: an in-process stand-in for the process's switch and a recording data
// handler.
//
// tTestSwitch is object 0 of its own directory and installs itself as the process's
// switch while it lives. Its directory finds names as a central directory without
// subscribers does: an unknown name is entered as temporary with a new message cache.
// SendBuffer delivers through the directory's DeliverLocally; Send streams the object
// under the default output flags first. It records its calls by name.
//
// tRecordingHandler keeps every message it handles (ID, payload, origin) and can be
// told to throw from HandleMessage.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "switch/DataHandler.h"
#include "switch/MessageCache.h"
#include "switch/ObjectDirectory.h"
#include "switch/SwitchAccess.h"
#include "switch/UniqueName.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nSwitchTest {

using namespace nSwitch;

class tTestObjectDirectory : public tObjectDirectory {
public:
    using tObjectDirectory::tObjectDirectory;

    tRefPtr<tAddress> FindName(const tUniqueName& name, const tAddress*) override
    {
        // Held over both the lookup and the insertion, so two threads asking for the same unknown
        // name cannot each enter it.
        tOptexLock names(&NameTableLock());
        if (tNameInfo* info = FindNameInfo(name))
            return info->fAddress;
        // The cache stands in as the handler of a name nobody has published yet.
        auto* cache = new tMessageCache;
        cache->SetUniqueName(name);
        return AddName(name, cache, true, nullptr);
    }
};

struct tReceived {
    uint32_t fMessageID = 0;
    // Set when a buffer came with the message; fBytes alone cannot tell null data from an empty
    // buffer.
    bool fHasData = false;
    std::string fBytes;
    tOrigin fOrigin;

    bool operator==(const tReceived& other) const = default;
};

inline std::string BytesOf(const nDataStore::tBuffer* data)
{
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data->Data()), data->Size()) : std::string();
}

inline nDataStore::tBuffer BufferOf(const std::string& bytes)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return buffer;
}

// Thread-safe list of what happened, by name.
class tCallLog {
public:
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(fMutex);
        fCalls.push_back(call);
    }
    std::vector<std::string> Get() const
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fCalls;
    }

private:
    mutable std::mutex fMutex;
    std::vector<std::string> fCalls;
};

class tRecordingHandler : public tDataHandler {
public:
    tRecordingHandler() = default;
    // The flag is not owned and must outlive the handler, whose destructor sets it.
    explicit tRecordingHandler(std::atomic<bool>* destroyed) : fDestroyed(destroyed) {}
    ~tRecordingHandler() override
    {
        if (fDestroyed != nullptr)
            fDestroyed->store(true);
    }

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override
    {
        {
            // The lock covers only the recording and is released before the throw or the callback,
            // so fOnMessage may call Received without deadlocking. The message is kept even when
            // handling then throws.
            std::lock_guard<std::mutex> guard(fMutex);
            fReceived.push_back(tReceived{messageID, data != nullptr, BytesOf(data), origin});
        }
        if (fThrowOutOfBounds)
            throw nException::tOutOfBounds("test", 0, 1, 2, "RecordingHandler", 1);
        if (fOnMessage)
            fOnMessage(messageID);
    }

    bool IsReady() override { return fReady; }
    void RegisterCreators() override
    {
        if (fLog != nullptr)
            fLog->Add("RegisterCreators " + GetUniqueName().GetBytes());
    }
    tRefPtr<tAddress> Register() override
    {
        // Logged before the base call, so if fLog is the test switch's log, anything the base asks
        // of the switch is listed after "Register".
        if (fLog != nullptr)
            fLog->Add("Register");
        return tDataHandler::Register();
    }

    std::vector<tReceived> Received() const
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fReceived;
    }
    std::vector<uint32_t> ReceivedIDs() const
    {
        std::vector<uint32_t> ids;
        // Walks the copy that Received returns, so the mutex is not held while the IDs are
        // collected.
        for (const tReceived& received : Received())
            ids.push_back(received.fMessageID);
        return ids;
    }

    // These fields are read without the mutex, so a test sets them before another thread can
    // deliver. fLog is not owned and must outlive its use here.
    bool fReady = true;
    bool fThrowOutOfBounds = false;
    tCallLog* fLog = nullptr;
    std::function<void(uint32_t)> fOnMessage;

private:
    std::atomic<bool>* fDestroyed = nullptr;
    mutable std::mutex fMutex;
    std::vector<tReceived> fReceived;
};

class tTestSwitch : public tRecordingHandler, public tSwitchAccess {
public:
    tTestSwitch() : fDirectory(std::make_unique<tTestObjectDirectory>(this))
    {
        // The second string comes first in the result, so with an empty first string the name is
        // "switch".
        SetUniqueName(tUniqueName("", "switch"));
        tSwitchAccess::Install(this);
    }
    ~tTestSwitch() override
    {
        // Members are destroyed in reverse order, so left alone the directory would outlive fCalls
        // and fSends. The reset ends it while the whole switch still exists.
        fDirectory.reset();
        // Undoes only its own installation; a switch installed since then stays in place.
        if (tSwitchAccess::Installed() == this)
            tSwitchAccess::Install(nullptr);
        ClearRegistered();
    }

    using tSwitchAccess::Send;
    using tSwitchAccess::SendBuffer;

    // Goes on through SendBuffer, so sending an object adds one to SendCount, not two. The
    // using-declarations above keep the base's other overloads visible, which these overrides
    // would otherwise hide.
    void Send(const tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object,
              const tOrigin& origin) override
    {
        nDataStore::tBuffer buffer;
        {
            nDataStore::tOutput output(&buffer);
            nDataStore::WriteStreamable(output, object);
        }
        SendBuffer(to, messageID, &buffer, origin);
    }
    void SendBuffer(const tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data,
                    const tOrigin& origin) override
    {
        // Counted before delivery, so a send whose delivery throws is counted too.
        fSends.fetch_add(1);
        fDirectory->DeliverLocally(to, messageID, data, origin);
    }
    tRefPtr<tAddress> RegisterLocalObject(tDataHandler* handler) override
    {
        fCalls.Add("RegisterLocalObject");
        return fDirectory->RegisterLocalObject(handler);
    }
    void PublishHandler(const tUniqueName& name, tDataHandler* handler) override
    {
        fCalls.Add("PublishHandler " + name.GetBytes());
        fDirectory->PublishHandler(name, handler);
    }
    void ObjectClosed(tDataHandler* handler) override { fDirectory->ObjectClosed(handler); }
    // Not a pure lookup: the first call for an unknown name enters it, and later calls find that
    // entry.
    tRefPtr<tAddress> FindAddress(const tUniqueName& name) override { return fDirectory->FindName(name, nullptr); }

    tTestObjectDirectory& Directory() { return *fDirectory; }
    tCallLog& Calls() { return fCalls; }
    uint32_t SendCount() const { return fSends.load(); }

private:
    std::unique_ptr<tTestObjectDirectory> fDirectory;
    tCallLog fCalls;
    std::atomic<uint32_t> fSends{0};
};

}  // namespace nSwitchTest
