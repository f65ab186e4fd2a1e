#pragma once
// The process-wide lock policy: the spin count that the library's own objects give
// their locks when they are built.
#include <cstdint>

class tThreadState {
public:
    explicit tThreadState(uint32_t value);
    virtual ~tThreadState();

    virtual tThreadState& SetValue(uint32_t value);
    virtual uint32_t GetValue() const;

    // The installed instance; made with the value 1 on first use.
    static tThreadState* Instance();

    // Destroys the installed instance and installs this one (owned from now on).
    // Null drops the instance, so the next Instance makes a fresh one. Meant for
    // start-up, before other threads use the instance.
    static void SetInstance(tThreadState* instance);

    tThreadState(const tThreadState&) = delete;
    tThreadState& operator=(const tThreadState&) = delete;

private:
    uint32_t fValue = 0;
};
