#pragma once
// The developer's start-up switches of section "DebugScripts" with which the front end
// passes through its screens on its own: "AutoRunScript", and only when that is set,
// "MultiPlayer" and "MultiGameName". Loaded once, on the first question, through the
// reader that the shell binds to its settings file; without a reader the defaults
// (off, off, empty) hold. Never reloaded during the run.
#include <cstdint>
#include <mutex>
#include <string>

class tDebugScriptSettings {
public:
    static constexpr const char* kSection = "DebugScripts";

    // The shell's settings file as the loader sees it.
    class tReader {
    public:
        virtual ~tReader() = default;
        virtual int32_t GetInt(const char* section, const char* key, int32_t defaultValue) = 0;
        virtual std::string GetString(const char* section, const char* key, const std::string& defaultValue) = 0;
    };

    static tDebugScriptSettings* Instance();
    // Drops the instance and the reader; for the process resets.
    static void ResetInstance();
    // The reader is not owned and must outlive the first question.
    static void SetReader(tReader* reader);

    bool IsAutoRun();
    bool IsMultiPlayer();
    std::string GetMultiGameName();

private:
    void LoadLocked();

    std::mutex fMutex;
    bool fLoaded = false;
    bool fAutoRun = false;
    bool fMultiPlayer = false;
    std::string fMultiGameName;
};
