#pragma once
// Callback objects that hand a result to a member function of an object or to a
// plain function. They carry no lock: the caller of Call decides the thread.

#include <utility>

template <class A, class R = void>
class tCallback {
public:
    tCallback() = default;
    virtual ~tCallback() = default;
    virtual R Call(A argument) = 0;
};

template <class C, class A, class R = void>
class tMemberCallback : public tCallback<A, R> {
public:
    using tMember = R (C::*)(A);

    tMemberCallback(C* object, tMember member) : fObject(object), fMember(member) {}

    R Call(A argument) override { return (fObject->*fMember)(std::forward<A>(argument)); }
    R operator()(A argument) { return Call(std::forward<A>(argument)); }

private:
    C* fObject;  // not owned
    tMember fMember;
};

template <class A, class R = void>
class tFunctionCallback : public tCallback<A, R> {
public:
    using tFunction = R (*)(A);

    explicit tFunctionCallback(tFunction function) : fFunction(function) {}

    R Call(A argument) override { return fFunction(std::forward<A>(argument)); }

private:
    tFunction fFunction;
};
