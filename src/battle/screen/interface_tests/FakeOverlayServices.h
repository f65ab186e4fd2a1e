/*
 * Stands in for the overlay's services in tests, so that a frame depends on nothing but values the
 * test has set. Questions are answered from public fields, and drawing calls become lines in one
 * log, in the order they were made. Text boxes are computed from the letter count alone, which
 * lets tests work out exact positions by hand. Nothing here empties the log, so a test that looks
 * at a second frame clears it first.
 */
#pragma once
// Test support of the battle overlay: its services with fixed answers that record what
// the overlay asks and draws.
#include "battle/screen/BattleOverlay.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nOverlayTest {

using namespace tState_Namespace_Tactical;

// Fixed network figures and a clock; texts are recorded with a box of 6 pixels a letter.
class tFakeOverlayServices : public tOverlayServices {
public:
    // The object is borrowed: the test that sets the pointer keeps ownership. It starts as null,
    // for which the overlay's settings read as 0.
    tINIMgr* mSettings() override { return fSettings; }
    bool mIsNebulaActive() override
    {
        fLog.push_back("nebula?");
        return fNebula;
    }
    void mDrawHudTexts(tGLSurface&) override { fLog.push_back("hud texts"); }
    void mDrawScrollTexts(tGLSurface&) override { fLog.push_back("scroll texts"); }
    double mNowMicros() override { return fNow; }
    int32_t mGetSessionCount() override { return fSessions; }
    uint32_t mGetReceivedBytes() override { return fReceived; }
    uint32_t mGetSentBytes() override { return fSent; }
    uint32_t mGetAverageLag() override { return fLag; }
    int32_t mGetTargetMarines() override { return fMarines; }
    int32_t mGetConnectionType() override { return fConnection; }
    int32_t mGetLocalTeam() override { return fLocalTeam; }
    // The pair is ordered, so an entry for {0, -1} does not answer for {-1, 0}. A pair without an
    // entry has relation 0.
    int32_t mGetRelation(int32_t team, int32_t other) override
    {
        const auto found = fRelations.find({team, other});
        return found != fRelations.end() ? found->second : 0;
    }
    // When the id is unknown, name and team keep whatever the caller had in them; only a true
    // result fills them.
    bool mFindOwner(int32_t id, std::string& name, int32_t& team) override
    {
        const auto found = fOwners.find(id);
        if (found == fOwners.end())
            return false;
        name = found->second.first;
        team = found->second.second;
        return true;
    }
    std::string mHudText(int32_t variant) override { return variant == 0 ? "@" : ":"; }
    bool mIsGerman() override { return fGerman; }
    // Always half way, rounded down, in place of a random number: 12 gives 6 and 5 gives 2.
    // Shaking strokes therefore land on the same pixels in every run.
    int32_t mImpulseOfTurn(int32_t n) override { return n / 2; }
    void mDrawClassText(tGLSurface&, const std::string& text, const tGLRect& r) override
    {
        fLog.push_back("class '" + text + "' " + std::to_string(r.fLeft) + "," + std::to_string(r.fTop) + "," +
                       std::to_string(r.fRight) + "," + std::to_string(r.fBottom));
    }
    std::string mShipTypeText(int32_t variant) override { return "ShipType" + std::to_string(variant); }
    void mDrawText(tGLSurface&, const std::string& text, int32_t x, int32_t y, const tGLColor& colour) override
    {
        char line[160];
        // A line that does not fit the buffer is cut and still terminated. Each colour channel is
        // written as two hexadecimal digits, so pure green reads 00FF00.
        std::snprintf(line, sizeof line, "text '%s' %d,%d %02X%02X%02X", text.c_str(), x, y, colour.fRed, colour.fGreen,
                      colour.fBlue);
        fLog.push_back(line);
    }
    tGLRect mMeasureText(const std::string& text) override
    {
        // The size counts bytes, so a one-byte umlaut is as wide as any letter; "Destroyer" gives
        // 54 by 10.
        return tGLRect{0, 0, 6 * static_cast<int32_t>(text.size()), 10};
    }
    // The texts drawn, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const std::string& line : fLog)
            if (line.rfind("text ", 0) == 0)
                texts.push_back(line);
        return texts;
    }

    tINIMgr* fSettings = nullptr;
    bool fNebula = false;
    // In microseconds, so five seconds; it stays there until a test moves it.
    double fNow = 5.0e6;
    // One session by default, because the traffic graph draws nothing at 0.
    int32_t fSessions = 1;
    uint32_t fReceived = 0, fSent = 0, fLag = 0;
    int32_t fMarines = 0;
    int32_t fConnection = 0;
    int32_t fLocalTeam = 0;
    std::map<std::pair<int32_t, int32_t>, int32_t> fRelations;
    std::map<int32_t, std::pair<std::string, int32_t>> fOwners;
    bool fGerman = false;
    std::vector<std::string> fLog;
};

}  // namespace nOverlayTest
