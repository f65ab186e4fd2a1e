#pragma once
// A static holder over a singleton's global pointer: deletes the singleton at exit
// and clears the pointer. The pointer must be constant-initialised (null), so the
// holder may be made after the singleton itself.
template <class T>
class tCleanupGlobalPointer {
public:
    explicit tCleanupGlobalPointer(T*& pointer) : fPointer(pointer) {}
    ~tCleanupGlobalPointer()
    {
        delete fPointer;
        fPointer = nullptr;
    }

    tCleanupGlobalPointer(const tCleanupGlobalPointer&) = delete;
    tCleanupGlobalPointer& operator=(const tCleanupGlobalPointer&) = delete;

private:
    T*& fPointer;
};
