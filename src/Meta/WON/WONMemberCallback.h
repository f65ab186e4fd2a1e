#pragma once
// tWONMemberCallback: the online library's completion bound to one member function of a
// reference-counted object, which it holds while the library holds the completion. A
// message shorter than its reader needs (the library's ReadBufferException) ends in the
// member function: it is caught here, the message dropped with a Warning, and the
// library's thread goes on.
#include "common/Log/LogStream.h"
#include "common/Thread/RefCount.h"
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/Buffers.h"

#include <string>
#include <utility>

// "(status:name)" for the log lines of the links and the listener.
inline std::string WONStatusText(WONAPI::WONStatus status)
{
    return "(" + std::to_string(status) + ":" + WONAPI::WONStatusToString(status) + ")";
}

template <class T>
class tWONMemberCallback : public WONAPI::CompletionBase<WONAPI::AsyncOpPtr> {
public:
    using tMember = void (T::*)(const WONAPI::AsyncOpPtr&);

    tWONMemberCallback(T* object, tMember member) : fObject(object), fMember(member) {}

    void Complete(WONAPI::AsyncOpPtr op) override
    {
        try {
            ((*fObject).*fMember)(op);
        } catch (const WONAPI::ReadBufferException& fault) {
            nLog::GeneralStream << nLog::Warning << "Message dropped: " << fault.what() << nLog::EndMessage;
        }
    }

private:
    tRefPtr<T> fObject;
    tMember fMember;
};

// The completion as the library takes it.
template <class T>
WONAPI::OpCompletionPtr MakeWONCallback(T* object, typename tWONMemberCallback<T>::tMember member)
{
    return WONAPI::OpCompletionPtr(new tWONMemberCallback<T>(object, member));
}
