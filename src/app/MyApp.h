#pragma once
// The game program's application object: it picks the run loop from VQX.INI, starts
// the engine parts and the file system while the window is created, hands every
// window event and idle turn to the game's 3D application (fTest3D) and shuts down in
// order. After its shutdown the application is gone: GetApplication yields null and
// the forwarding operations answer false without reaching fTest3D. The program holds
// the one instance; this library has none. Main thread only.
#include "Vantor/UI/App/Application.h"
#include "app/VqxApp3d.h"

#include <cstdint>
#include <memory>

class tMyApp : public tApplication {
public:
    // The application owns test3D; null makes the game's own.
    explicit tMyApp(std::unique_ptr<tVqxApp3d> test3D = nullptr);
    ~tMyApp() override;

    bool mInit() override;
    bool mShutdown() override;
    void mOnUnhandledException() override {}
    void mGetWindowClass(char* buffer) override;
    void mGetWindowTitle(char* buffer) override;
    int32_t mGetWindowWidth() override { return 800; }
    int32_t mGetWindowHeight() override { return 600; }
    bool mUsesRawKeys() override { return true; }
    bool mOnKeyDown(int32_t key) override;
    bool mOnChar(int32_t character) override;
    bool mOnMouse(int32_t x, int32_t y, uint32_t flags, int32_t button) override;
    bool mOnCommandLine(const char* text) override;
    // The game always asks to keep running.
    bool mRunsWhenInactive() override { return true; }
    void mOnActivate(bool active) override;
    void mOnSetFocus() override;
    void mOnKillFocus() override;
    bool mIdle() override;
    // 1 (the plain loop) when [Debug] CatchAll is 0, else 0 (the guarded loop).
    int32_t mGetRunLoopKind() override;

    tVqxApp3d* mGetTest3D() const { return fTest3D; }
    bool mIsFramed() const { return fFramed != 0; }
    bool mIsGone() const { return fGone; }

    // The accessor the program gives the framework: the application, or null once gone.
    static void Install(tMyApp* app);

protected:
    // Whether Control is held (the framework's key state).
    virtual bool mIsControlHeld();
    // The file system's start of step 4: the C runtime file root.
    virtual bool mInitFileSystem();

private:
    tVqxApp3d* fTest3D;
    int32_t fFramed = 0;
    bool fGone = false;
    bool fPartsStopped = false;
};
