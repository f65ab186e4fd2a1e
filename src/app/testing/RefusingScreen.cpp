// Test support: a screen whose Enter refuses, under the name that the main menu's
// "FilmRoom" switches to. Linked into a test copy of the game program only, so that its
// tests can drive a switch the target refuses and go on using the menu.
#include "app/GameState.h"

namespace {

class tRefusingScreen : public tGameState {
public:
    bool Enter() override { return false; }
    const char* GetName() const override { return "FilmRoom"; }
};

tRefusingScreen gRefusingScreen;

}  // namespace
