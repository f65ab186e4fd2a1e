#pragma once
// Named objects shared between processes of the same user: POSIX shared memory and
// named semaphores, created with mode 0600 under a per-user name prefix. An object
// of that name that belongs to someone else, or that others may open, is refused.
#include <semaphore.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace nNamedShared {

// The system name for a name: "/qv.<uid>." followed by the name with '/' and '%'
// escaped.
std::string SystemName(std::string_view name);

// Creates or opens a mapping of at least size bytes (zero when first created) and
// maps all of it writable. Null on failure.
void* OpenMapping(std::string_view name, std::size_t size);
void CloseMapping(void* view, std::size_t size);

// Creates (count 0) or opens a named semaphore. Null on failure.
sem_t* OpenSemaphore(std::string_view name);
void CloseSemaphore(sem_t* semaphore);

// Removes both kinds of object of that name from the system (existing users keep
// theirs). For tests and clean shutdown of a whole group of processes.
void Remove(std::string_view name);

}  // namespace nNamedShared
