/*
 * Asks a presence search service over TCP whether an e-mail's session has a given key, and passes
 * the verdict to the link admission. SearchCheck makes the check; each call builds the request
 * text, starts a tSearchAsk and returns without waiting. The ask connects, sends, and collects
 * bytes until the service closes; ReadAnswer then parses them. Every outcome of an ask goes
 * through Finish, which hands over the answer once.
 */
#include "Meta/WON/PresenceCheck.h"

#include "Meta/WON/WONMemberCallback.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/RefCount.h"
#include "online/WONAPI/QueueSocket.h"
#include "online/WONAPI/SocketOp.h"

#include <mutex>
#include <utility>

namespace nPresenceCheck {

namespace {

constexpr uint16_t kDefaultSearchPort = 29901;

// Refuses control characters, DEL and the backslash, which separates the fields in requests and
// answers. Bytes from 0x80 up pass.
bool Printable(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F' || c == '\\')
            return false;
    return true;
}

// The value after "\key\" in the answer; false when the key is not there.
bool ValueOf(std::string_view answer, std::string_view key, std::string& value)
{
    const std::string wanted = "\\" + std::string(key) + "\\";
    const size_t at = answer.find(wanted);
    if (at == std::string_view::npos)
        return false;
    const size_t start = at + wanted.size();
    const size_t end = answer.find('\\', start);
    if (end == std::string_view::npos)
        return false;
    value.assign(answer.substr(start, end - start));
    return true;
}

// One question to the search service, answered once.
class tSearchAsk : public tRefCount {
public:
    tSearchAsk(tCampaignLinkAdmission::tClientAnswer answer) : fAnswer(std::move(answer)) {}

    void Start(const WONAPI::NetAddress& address, const std::string& request, uint32_t timeoutMs)
    {
        // Held until all three operations are queued, so a Finish on another thread cannot take
        // fSocket away in between.
        std::scoped_lock lock(fLock);
        fSocket = WONAPI::SmartPtr<WONAPI::QueueSocket>(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP));
        fSocket->SetCloseCompletion(MakeWONCallback(this, &tSearchAsk::OnClosed));
        // The queue order is the order of the exchange: connect, send the question, then receive.
        // Each operation is given the same timeout.
        fSocket->QueueOp(WONAPI::SocketOpPtr(new WONAPI::ConnectOp(fSocket, address)), timeoutMs);
        const WONAPI::SmartPtr<WONAPI::ByteBuffer> bytes(
            new WONAPI::ByteBuffer(request.data(), static_cast<uint32_t>(request.size())));
        fSocket->QueueOp(WONAPI::SocketOpPtr(new WONAPI::SendBytesOp(fSocket, bytes)), timeoutMs);
        // Everything until the service closes, bounded.
        WONAPI::SmartPtr<WONAPI::RecvBytesOp> receive(new WONAPI::RecvBytesOp(fSocket, 0));
        // Since the receive has no fixed length, this limit is what bounds the memory a long
        // answer can take.
        receive->SetLimit(kMaxAnswerBytes);
        receive->SetCompletion(MakeWONCallback(this, &tSearchAsk::OnAnswer));
        fSocket->QueueOp(WONAPI::SocketOpPtr(receive.Get()), timeoutMs);
    }

private:
    void OnAnswer(const WONAPI::AsyncOpPtr& op)
    {
        if (!op->Succeeded()) {
            Finish(false, {}, "the presence search service did not answer");
            return;
        }
        // Keeps the buffer alive while text points into it; ReadAnswer copies the nickname out.
        const WONAPI::SmartPtr<WONAPI::ByteBuffer> bytes = static_cast<WONAPI::RecvBytesOp*>(op.Get())->GetBytes();
        const std::string_view text =
            bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->length())
                  : std::string_view();
        bool confirmed = false;
        std::string nickname;
        if (!ReadAnswer(text, confirmed, nickname))
            Finish(false, {}, "the presence search service's answer does not read");
        else
            Finish(confirmed, nickname, confirmed ? "" : "the presence search service does not know the session");
    }
    // A close after the answer was delivered changes nothing, because Finish then finds fAnswer
    // empty.
    void OnClosed(const WONAPI::AsyncOpPtr&) { Finish(false, {}, "the presence search service did not answer"); }

    void Finish(bool confirmed, const std::string& nickname, const std::string& reason)
    {
        tCampaignLinkAdmission::tClientAnswer answer;
        WONAPI::SmartPtr<WONAPI::QueueSocket> socket;
        {
            std::scoped_lock lock(fLock);
            // Swapping with empty locals leaves both members empty for certain, so a second Finish
            // does nothing. They are used after the lock is released because Shutdown or the
            // answer may lead back into Finish, which would lock fLock again.
            answer.swap(fAnswer);
            socket.Swap(fSocket);
        }
        // What the socket holds of this ask goes with it.
        if (socket)
            socket->Shutdown();
        // Uses the local copy and the parameters, no members, since the socket's hold on this ask
        // may be gone by now.
        if (answer)
            answer(confirmed, nickname, reason);
    }

    std::mutex fLock;
    // Empty once the answer has been taken by Finish.
    tCampaignLinkAdmission::tClientAnswer fAnswer;
    WONAPI::SmartPtr<WONAPI::QueueSocket> fSocket;
};

}  // namespace

bool BuildRequest(const std::string& email, uint32_t sessionKey, std::string& request)
{
    // A backslash in the e-mail would end its field early and make the rest read as further keys.
    if (email.empty() || email.size() > kMaxEmailBytes || !Printable(email))
        return false;
    // The key is written in decimal: for 7 the text holds \sesskey\7 followed by the final mark.
    request = "\\authcheck\\\\email\\" + email + "\\sesskey\\" + std::to_string(sessionKey) + "\\final\\";
    return true;
}

bool ReadAnswer(std::string_view answer, bool& confirmed, std::string& nickname)
{
    confirmed = false;
    nickname.clear();
    std::string verdict;
    // The final mark shows that the answer arrived whole: the receive ends when the service
    // closes, which could also happen midway.
    if (answer.rfind("\\ac\\", 0) != 0 || answer.find("\\final\\") == std::string_view::npos ||
        !ValueOf(answer, "ac", verdict) || (verdict != "0" && verdict != "1"))
        return false;
    if (verdict == "0")
        return true;
    std::string nick;
    if (!ValueOf(answer, "nick", nick) || nick.empty() || nick.size() > kMaxNicknameBytes || !Printable(nick))
        return false;
    confirmed = true;
    nickname = std::move(nick);
    return true;
}

tCampaignLinkAdmission::tClientCheck SearchCheck(const WONAPI::NetAddress& address, uint32_t timeoutMs)
{
    return [address, timeoutMs](const std::string& email, uint32_t sessionKey,
                                const tCampaignLinkAdmission::tClientAnswer& answer) {
        std::string request;
        // This refusal and the next call answer before the check returns, on the caller's own
        // thread, so a caller must be ready for that.
        if (!BuildRequest(email, sessionKey, request)) {
            answer(false, {}, "the e-mail cannot be asked about");
            return;
        }
        if (!address.IsValid()) {
            answer(false, {}, "no presence search service is set");
            return;
        }
        // The local reference ends with this call; nothing here keeps the ask or can cancel it.
        tRefPtr<tSearchAsk> ask(new tSearchAsk(answer));
        ask->Start(address, request, timeoutMs);
    };
}

tCampaignLinkAdmission::tClientCheck SearchCheckFromSettings()
{
    std::string text;
    WONAPI::NetAddress address;
    // Read once, when the check is made: the lambda keeps a copy of the address, so a later change
    // of the setting has no effect on it. An address that is not valid still yields a check, which
    // then confirms no one.
    if (tServerSettings::Instance()->GetString(kSearchAddressSetting, &text) && !text.empty())
        address.Set(text, kDefaultSearchPort);
    return SearchCheck(address);
}

}  // namespace nPresenceCheck
