#pragma once
// The factory of one kind of data handler.
#include "switch/DataHandler.h"
#include "switch/UniqueName.h"

namespace nSwitch {

// The factory of one kind of handler: makes it, names it, lets it register its
// creators, enters it with the switch and publishes its name when it is ready.
class tCreateHandler {
public:
    tCreateHandler();
    explicit tCreateHandler(const tUniqueName& name);
    virtual ~tCreateHandler();

    // The new handler, owned by the caller (ended with RequestDelete).
    virtual tDataHandler* Create();
    virtual tDataHandler* MakeHandler() = 0;

    const tUniqueName& GetName() const { return fName; }

protected:
    // For a factory whose name is known only when it creates.
    void SetName(const tUniqueName& name) { fName = name; }

private:
    tUniqueName fName;
};

}  // namespace nSwitch
