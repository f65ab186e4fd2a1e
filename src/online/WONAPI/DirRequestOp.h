#pragma once
// A request to the directory that is written once before any server is contacted: when
// it cannot be written (a text, block or list longer than its length field allows, or
// another status of BuildRequest) the run ends with that status and nothing is sent.
#include "online/WONAPI/ServerRequest.h"

namespace WONAPI {

class DirRequestOp : public ServerRequestOp {
protected:
    explicit DirRequestOp(const SmartPtr<ServerContext>& context) : ServerRequestOp(context) {}

    void RunHook() override
    {
        const WONStatus built = BuildRequest();
        if (built != WS_ServerReq_Recv) {
            Finish(built);
            return;
        }
        ServerRequestOp::RunHook();
    }
};

}  // namespace WONAPI
