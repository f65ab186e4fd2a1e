#pragma once
// The messenger relay's one procedure (code 2): a message of the messenger server shown
// by its type's bits, in this order: 1 a chat line "*** text ***", 2 the global message
// dialog titled "Messenger" on panel 5 (the tab shown before restored when it closes),
// 4 a news story "*** text ***" reported to the news server. Type 0 is logged as an
// Error; other bits are ignored. The three steps run on the main thread, one after the
// other, in a work item of the main-thread queue. Texts are cut to the chat line's and
// the dialog's bounds.
#include "switch/AsyncProcedure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nAsyncClientMessengerProcedures {

inline constexpr uint16_t kAcceptMessage = 2;
inline constexpr uint32_t kChatBit = 1;
inline constexpr uint32_t kDialogBit = 2;
inline constexpr uint32_t kNewsBit = 4;
// The colour of the client's own notices in the chat window.
inline constexpr uint32_t kChatColour = 255;
// The dialog's panel and title.
inline constexpr uint32_t kDialogPanel = 5;
inline constexpr const char* kDialogTitle = "Messenger";
// The story: persistence, urgency, category and colour (0: the channel's).
inline constexpr uint8_t kNewsPersistence = 0;
inline constexpr uint8_t kNewsUrgency = 3;
inline constexpr uint8_t kNewsCategory = 3;
inline constexpr uint32_t kNewsColour = 0;
// The longest text of a dialog, in bytes.
inline constexpr std::size_t kMaxDialogBytes = 1024;
inline constexpr const char* kNoneText = "Got a messenger message with a type of kNone";

// The text between the marks, cut so that the marked line fits a chat line.
std::string MarkedText(const std::string& text);

class tAcceptMessage : public nSwitch::tAsyncProcedure {
public:
    tAcceptMessage();
};

}  // namespace nAsyncClientMessengerProcedures
