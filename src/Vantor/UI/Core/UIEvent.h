#pragma once
// The UI event: a type word and seven data words, copied by value into and out of the
// event queue. Data word n is fWords[n] (1 to 7). A word carries a 32-bit number or an
// object (a script event's name and text value, a command's control, a sequence
// scene, a hover button), so each word is pointer-sized: the layout of eight words is
// kept, its size is eight pointers.
//
// Types: 1 to 3 left, middle, right button down; 4 to 6 the same up; 7 mouse move
// (words x, y, modifier flags); 8 key (word 1 the UI key code with modifier bits); 9
// command; 10 sequence ended (word 3 the scene's id, word 4 the scene); 21 script event
// (word 1 the name, a tString the event owns; word 2 the value kind; word 3 the value,
// a tString the event owns when the kind is 7; word 4 the target, word 5 the sender, word
// 6 the steps the script runs that sent it had taken in their chain); 13
// scroll notification (word 3 the scroll bar's id, word 4 the bar, word 5 the code, word 6
// the value, word 7 the target).
// Type 0: no event.
#include <cstdint>

namespace nUIEvent {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kLeftDown = 1;
inline constexpr int32_t kMiddleDown = 2;
inline constexpr int32_t kRightDown = 3;
inline constexpr int32_t kLeftUp = 4;
inline constexpr int32_t kMiddleUp = 5;
inline constexpr int32_t kRightUp = 6;
inline constexpr int32_t kMouseMove = 7;
inline constexpr int32_t kKey = 8;
inline constexpr int32_t kCommand = 9;
inline constexpr int32_t kSequenceEnded = 10;
inline constexpr int32_t kScroll = 13;
inline constexpr int32_t kScriptEvent = 21;

// Modifier flags of mouse events.
inline constexpr int32_t kLeftHeld = 1;
inline constexpr int32_t kMiddleHeld = 2;
inline constexpr int32_t kRightHeld = 4;
inline constexpr int32_t kCtrlHeld = 0x100000;
inline constexpr int32_t kShiftHeld = 0x20000;

// Script event value kinds that carry something.
inline constexpr int32_t kValueInteger = 1;
inline constexpr int32_t kValueText = 7;
}  // namespace nUIEvent

struct tUIEvent {
    static constexpr int kWordCount = 8;
    intptr_t fWords[kWordCount] = {};

    int32_t mType() const { return static_cast<int32_t>(fWords[0]); }
    void mSetType(int32_t type) { fWords[0] = type; }
    // A data word as a 32-bit number (its low 32 bits).
    int32_t mWord(int n) const { return static_cast<int32_t>(fWords[n]); }
    void mSetWord(int n, int32_t value) { fWords[n] = value; }
    template <class T>
    T* mObject(int n) const
    {
        return reinterpret_cast<T*>(fWords[n]);
    }
    void mSetObject(int n, const void* object) { fWords[n] = reinterpret_cast<intptr_t>(object); }

    bool mIsMouse() const { return mType() >= nUIEvent::kLeftDown && mType() <= nUIEvent::kMouseMove; }

    // A mouse event of the type at (x, y).
    static tUIEvent Mouse(int32_t type, int32_t x, int32_t y, int32_t flags = 0)
    {
        tUIEvent e;
        e.mSetType(type);
        e.mSetWord(1, x);
        e.mSetWord(2, y);
        e.mSetWord(3, flags);
        return e;
    }
};

static_assert(sizeof(tUIEvent) == tUIEvent::kWordCount * sizeof(void*));
