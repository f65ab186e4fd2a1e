#pragma once
// The holder of the online services' API object: empty until Start, which makes the
// core with its pump thread and its threads running (the socket thread of the one-poll
// kind); Start with a core present does nothing; Release deletes it, which stops its
// threads. The campaign frame hook asks for the holder every frame. Main thread.
#include <memory>

namespace WONAPI {
class WONAPICore;
}

class tOnlineApiHolder {
public:
    static tOnlineApiHolder& Instance();
    // Test support: releases the core of the process's holder.
    static void ResetInstance();

    tOnlineApiHolder();
    ~tOnlineApiHolder();

    void Start();
    void Release();
    WONAPI::WONAPICore* GetCore() const { return fCore.get(); }

    tOnlineApiHolder(const tOnlineApiHolder&) = delete;
    tOnlineApiHolder& operator=(const tOnlineApiHolder&) = delete;

private:
    std::unique_ptr<WONAPI::WONAPICore> fCore;
};
