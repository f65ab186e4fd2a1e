/*
 * Holds one class name in a function-local static, empty until first set; each set replaces the
 * last.
 */
#include "ui/RequestedShipClass.h"

namespace {

std::string& RequestedShipClass()
{
    static std::string className;
    return className;
}

}  // namespace

void SetRequestedShipClass(const std::string& className)
{
    RequestedShipClass() = className;
}

std::string GetRequestedShipClass()
{
    return RequestedShipClass();
}
