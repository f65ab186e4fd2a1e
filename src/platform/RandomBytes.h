#pragma once
// Bytes from the kernel's random generator (getrandom), for salts, challenges and
// session keys. Nothing of a game sequence may come from here.
#include <cstddef>
#include <string>

namespace nPlatform {

// Fills count bytes; false when the kernel gives too few (the text stays for this thread
// in RandomBytesErrorText).
bool RandomBytes(void* data, std::size_t count);

std::string RandomBytesErrorText();

}  // namespace nPlatform
