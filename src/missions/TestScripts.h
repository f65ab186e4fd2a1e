#pragma once
// The scripts of the scripted test client and its simulator. Log on, then play: after
// at least six ticks and the play time, leave through the exit script; while play is
// requested, move on the campaign map. The campaign client's steps (log on, choose a
// server, create a character, move, take a mission) come from a factory that the
// campaign client fills; the one here records which steps were made.
//
// The simulator is made on first use (tVQXSimulator::Instance) and gets its first
// script only when [Debug] MetaSim is not 0: a log-on script from the command line's
// tokens 0, 2 and 3 (account, server, character name) and 4 and 5 (minimum and maximum
// play time in seconds; a token that is no number gives 0). The password is never taken
// from the command line but from the environment variable QV_METASIM_PASSWORD, and
// neither it nor the account name is logged or recorded. Random numbers (the move
// direction and the play time) come from the machine-local generator.
#include "missions/TestSim.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tCommandLineArgs;
class tINIMgr;

class tTestSimActions {
public:
    virtual ~tTestSimActions() = default;
    virtual std::unique_ptr<nTestSim::tScriptAction> LogOn(const std::string& account, const std::string& password) = 0;
    virtual std::unique_ptr<nTestSim::tScriptAction> SelectServer(const std::string& server) = 0;
    virtual std::unique_ptr<nTestSim::tScriptAction> NewCharacter(const std::string& name) = 0;
    // The map panel's move in direction 0-5.
    virtual std::unique_ptr<nTestSim::tScriptAction> Move(int32_t direction) = 0;
    // The mission panel's mission action.
    virtual std::unique_ptr<nTestSim::tScriptAction> Mission(int32_t choice) = 0;
    // Selects a button of the campaign navigator (1 the map, 2 the missions).
    virtual void SelectNavigatorButton(int32_t button) = 0;
};

// Actions that append a line to a shared record when they run ("LogOn", "Server x",
// "Character x", "Move d", "Mission n"; "Navigator b" when a button is selected).
class tRecordingTestSimActions : public tTestSimActions {
public:
    std::unique_ptr<nTestSim::tScriptAction> LogOn(const std::string& account, const std::string& password) override;
    std::unique_ptr<nTestSim::tScriptAction> SelectServer(const std::string& server) override;
    std::unique_ptr<nTestSim::tScriptAction> NewCharacter(const std::string& name) override;
    std::unique_ptr<nTestSim::tScriptAction> Move(int32_t direction) override;
    std::unique_ptr<nTestSim::tScriptAction> Mission(int32_t choice) override;
    void SelectNavigatorButton(int32_t button) override;
    const std::vector<std::string>& Record() const { return *fRecord; }

private:
    std::unique_ptr<nTestSim::tScriptAction> Recording(std::string line);
    std::shared_ptr<std::vector<std::string>> fRecord = std::make_shared<std::vector<std::string>>();
};

class tVQXSimulator : public nTestSim::tSimulator {
public:
    static constexpr const char* kPasswordVariable = "QV_METASIM_PASSWORD";

    // Reads [Debug] MetaSim from the settings and, when it is not 0, starts the log-on
    // script from the command line. The actions are not owned.
    tVQXSimulator(tINIMgr& settings, const tCommandLineArgs& args, tTestSimActions& actions);
    // The program's, made on first use over VQX.INI, the process's command line and the
    // recording actions.
    static tVQXSimulator& Instance();

    tTestSimActions& Actions() const { return fActions; }

private:
    tTestSimActions& fActions;
};

class tLogOnScript : public nTestSim::tScript {
public:
    tLogOnScript(tVQXSimulator& simulator, const std::string& account, const std::string& password,
                 const std::string& server, const std::string& character, int32_t minimum, int32_t maximum);
};

class tExitScript : public nTestSim::tScript {
public:
    explicit tExitScript(tVQXSimulator& simulator);
};

class tMissionScript : public nTestSim::tScript {
public:
    tMissionScript(tVQXSimulator& simulator, tRefPtr<nTestSim::tScript> next);
};

class tMoveScript : public nTestSim::tScript {
public:
    tMoveScript(tVQXSimulator& simulator, tRefPtr<nTestSim::tScript> next);
    int32_t Direction() const { return fDirection; }

private:
    int32_t fDirection;
};

class tPlayGameScript : public nTestSim::tScript {
public:
    static constexpr int32_t kTicksBeforeExit = 6;

    // A play time r with minimum <= r < maximum (the minimum when they are equal or the
    // maximum is below it).
    tPlayGameScript(tVQXSimulator& simulator, int32_t minimum, int32_t maximum);
    void OnEnter() override;
    bool HandleEvent(const nTestSim::tSimEvent& event) override;
    void Dismantle() override;

    int32_t PlayTime() const { return fPlayTime; }
    nTestSim::tScript* SubScript() const { return fSubScript.Get(); }

private:
    void OnPlayRequest(const nTestSim::tSimEvent& event);
    void OnTick(const nTestSim::tSimEvent& event);
    void MakeSubScript(tRefPtr<nTestSim::tScript> script);

    tVQXSimulator& fOwner;
    bool fPlayRequested = false;
    int32_t fTicks = 0;
    int32_t fPlayTime = 0;
    int64_t fStartTime = 0;
    tRefPtr<nTestSim::tScript> fSubScript;
    tMemberCallback<tPlayGameScript, const nTestSim::tSimEvent&> fPlayRequest{this, &tPlayGameScript::OnPlayRequest};
    tMemberCallback<tPlayGameScript, const nTestSim::tSimEvent&> fTick{this, &tPlayGameScript::OnTick};
};
