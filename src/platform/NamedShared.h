#pragma once
// Named objects shared between processes of the same user, and the semaphores a lock
// sleeps on. Named objects are POSIX shared memory and named semaphores, created with
// mode 0600 under a per-user name prefix; an object of that name that belongs to
// someone else, or that others may open, is refused. Failures are reported by result
// (null or false) and leave a text that NamedSharedErrorText gives, per thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace nPlatform {

// The system name for a name: "/qv.<uid>." followed by the name with '/' and '%'
// escaped.
std::string NamedObjectSystemName(std::string_view name);

struct tSharedMappingObject;
using tSharedMapping = tSharedMappingObject*;

// Creates or opens the mapping of that name, grows it to at least size bytes (new bytes
// are zero) and maps size bytes of it writable. Null on failure.
tSharedMapping OpenSharedMapping(std::string_view name, std::size_t size);
// The mapped bytes, stable until the mapping is closed.
void* SharedMappingView(tSharedMapping mapping);
std::size_t SharedMappingSize(tSharedMapping mapping);
// Unmaps the view; the handle is invalid afterwards. Null does nothing.
void CloseSharedMapping(tSharedMapping mapping);

struct tSemaphoreObject;
using tSemaphore = tSemaphoreObject*;

// A semaphore of this process alone, count 0.
tSemaphore CreateLocalSemaphore();
// Creates (count 0) or opens the named semaphore. Null on failure.
tSemaphore OpenNamedSemaphore(std::string_view name);
// Takes one count, sleeping until there is one; a signal does not end the wait.
bool WaitSemaphore(tSemaphore semaphore);
// Adds one count, waking one sleeper.
bool PostSemaphore(tSemaphore semaphore);
// Destroys a local semaphore or closes a named one; the handle is invalid afterwards.
// Null does nothing.
void CloseSemaphore(tSemaphore semaphore);

// Removes the mapping and the semaphore of that name from the system (existing users
// keep theirs). For tests and clean shutdown of a whole group of processes.
void RemoveNamedObjects(std::string_view name);

// Text of this thread's last failure of the calls above (at most 256 characters).
std::string NamedSharedErrorText();

}  // namespace nPlatform
