#pragma once
// The online library's reference counting is the common library's: an intrusive,
// thread-safe count (0 after construction) and the handle that holds one reference and
// deletes the object at the last release. Objects are held only through handles; none is
// made to hold itself while it is being constructed.
#include "common/Thread/RefCount.h"

namespace WONAPI {

using RefCount = tRefCount;
template <class T>
using SmartPtr = tRefPtr<T>;

}  // namespace WONAPI
