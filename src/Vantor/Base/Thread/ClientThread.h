#pragma once
// The object a coroutine runs. The cooperative-thread part calls Resume when it creates
// the coroutine, Suspend when it deletes it, and mRun as the coroutine's body.

class tClientThread {
public:
    tClientThread() = default;
    tClientThread(const tClientThread&) = delete;
    tClientThread& operator=(const tClientThread&) = delete;
    virtual ~tClientThread();

    // Clears the finished flag.
    virtual void Resume() { fFinished = false; }
    // Sets the finished flag.
    virtual void Suspend() { fFinished = true; }
    // The finished flag: true once the part has deleted the coroutine.
    virtual bool IsSuspended() const { return fFinished; }
    // The coroutine's body. It gives up control only through the part (rest, sleep,
    // switch, end); an exception that leaves it ends the coroutine quietly.
    virtual void mRun() = 0;

private:
    bool fFinished = false;
};
