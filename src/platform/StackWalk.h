#pragma once
// The return addresses on the calling thread's stack, and the module and symbol that
// the dynamic linker names for an address. Symbols are those the modules export; names
// come back demangled. Failures are reported by result and leave a text that
// StackWalkErrorText gives, per thread.
#include <cstddef>
#include <string>

namespace nPlatform {

// Fills frames with at most capacity return addresses, innermost first, starting with
// the caller of this function; returns how many it wrote.
std::size_t CaptureStackFrames(void** frames, std::size_t capacity);

struct tSymbolInfo {
    std::string fModule;      // path of the module holding the address; may be empty
    bool fHasSymbol = false;  // whether the fields below are known
    std::string fSymbol;      // demangled name of the symbol holding the address
    const void* fSymbolStart = nullptr;
};

// Names the module and symbol of an address; false when no loaded module holds it.
bool LookUpAddress(const void* address, tSymbolInfo& info);

// The readable form of a mangled C++ name; the name itself when it is not one.
std::string DemangledName(const char* name);

// Text of this thread's last failure of the calls above (at most 256 characters).
std::string StackWalkErrorText();

}  // namespace nPlatform
