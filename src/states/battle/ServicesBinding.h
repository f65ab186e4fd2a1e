#pragma once
// Services bound for as long as the binding lives: the program's bindings are objects at
// namespace scope, so the services are bound from start-up to exit. The binding's
// constructor only stores a pointer (it calls into no other part's statics).
template <class tBase, class tServices, void (*Bind)(tBase*)>
class tServicesBinding {
public:
    tServicesBinding() { Bind(&fServices); }
    ~tServicesBinding() { Bind(nullptr); }
    tServicesBinding(const tServicesBinding&) = delete;
    tServicesBinding& operator=(const tServicesBinding&) = delete;

private:
    tServices fServices;
};
