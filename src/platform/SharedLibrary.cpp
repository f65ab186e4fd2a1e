#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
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

}  // namespace

tSharedLibrary OpenSharedLibrary(const std::string& path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        SharedLibrarySetError("A library is only opened by an absolute path.");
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
