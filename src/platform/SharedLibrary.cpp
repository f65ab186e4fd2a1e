#include "platform/SharedLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <new>

namespace nPlatform {

struct tSharedLibraryImpl {
    void* fHandle;
};

namespace {

constexpr size_t kSharedLibraryMaxErrorText = 512;
thread_local std::string tlSharedLibraryError;

void SharedLibrarySetError(const char* text)
{
    tlSharedLibraryError.assign(text, std::min(std::strlen(text), kSharedLibraryMaxErrorText));
}

void SetLoaderError(const char* fallback)
{
    const char* text = dlerror();
    SharedLibrarySetError(text != nullptr ? text : fallback);
}

// Whether the part [offset, offset + length) lies within a file of the size.
bool SharedLibraryWithin(uint64_t offset, uint64_t length, uint64_t size)
{
    return length <= size && offset <= size - length;
}

// False for a file the loader cannot map whole: an object of this machine's class whose
// program header table or a loadable segment reaches past the file's end (a cut copy).
// The loader would map such a segment past the end, and the first touch of it ends the
// process. A file that cannot be read, or is no object at all, is left to the loader,
// which refuses it with its own text.
bool SharedLibraryIsWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return true;
    const auto end = file.tellg();
    if (end < 0)
        return true;
    const auto size = static_cast<uint64_t>(end);
    file.seekg(0);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header))
        return std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || file.gcount() < SELFMAG;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return true;
    if (header.e_phentsize != sizeof(Elf64_Phdr) ||
        !SharedLibraryWithin(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size))
        return false;
    file.seekg(static_cast<std::streamoff>(header.e_phoff));
    for (uint16_t n = 0; n < header.e_phnum; ++n) {
        Elf64_Phdr segment{};
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment))
            return false;
        if (segment.p_type == PT_LOAD && !SharedLibraryWithin(segment.p_offset, segment.p_filesz, size))
            return false;
    }
    return true;
}

}  // namespace

tSharedLibrary OpenSharedLibrary(const std::string& path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        SharedLibrarySetError("A library is only opened by an absolute path.");
        return nullptr;
    }
    if (!SharedLibraryIsWhole(path)) {
        SharedLibrarySetError("The library file is damaged: it ends before its contents.");
        return nullptr;
    }
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        SetLoaderError("The library cannot be opened.");
        return nullptr;
    }
    auto* library = new (std::nothrow) tSharedLibraryImpl{handle};
    if (library == nullptr) {
        dlclose(handle);
        SharedLibrarySetError("Not enough memory is available to complete this operation.");
    }
    return library;
}

void* FindSharedSymbol(tSharedLibrary library, const char* name)
{
    if (library == nullptr || name == nullptr) {
        SharedLibrarySetError("The handle is invalid.");
        return nullptr;
    }
    dlerror();
    void* address = dlsym(library->fHandle, name);
    if (address == nullptr)
        SetLoaderError("The library has no such symbol.");
    return address;
}

bool CloseSharedLibrary(tSharedLibrary library)
{
    if (library == nullptr) {
        SharedLibrarySetError("The handle is invalid.");
        return false;
    }
    dlerror();
    const int result = dlclose(library->fHandle);
    delete library;
    if (result != 0) {
        SetLoaderError("The library cannot be closed.");
        return false;
    }
    return true;
}

std::string SharedLibraryErrorText()
{
    return tlSharedLibraryError;
}

}  // namespace nPlatform
