#pragma once
// Ownership of one open file descriptor: the owner closes it when it goes, and moving
// hands the descriptor on. -1 is no descriptor. Close reports what closing did, for
// callers to whom a failed close means lost data.
namespace nPlatform {

class tFileDescriptor {
public:
    tFileDescriptor() = default;
    explicit tFileDescriptor(int fd) : fFd(fd) {}
    ~tFileDescriptor() { Close(); }

    tFileDescriptor(tFileDescriptor&& other) noexcept : fFd(other.Release()) {}
    tFileDescriptor& operator=(tFileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    tFileDescriptor(const tFileDescriptor&) = delete;
    tFileDescriptor& operator=(const tFileDescriptor&) = delete;

    int Get() const { return fFd; }
    bool IsOpen() const { return fFd >= 0; }
    explicit operator bool() const { return IsOpen(); }

    // Gives the descriptor up without closing it.
    int Release()
    {
        const int fd = fFd;
        fFd = -1;
        return fd;
    }
    // Closes the descriptor held, if any, and takes fd.
    void Reset(int fd = -1)
    {
        Close();
        fFd = fd;
    }
    // Closes now; false when the close failed (errno tells why). Holding none is true.
    bool Close();

private:
    int fFd = -1;
};

}  // namespace nPlatform
