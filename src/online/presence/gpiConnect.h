#pragma once
// The log-on over the connection manager: the link, the challenge and response, the new
// user, the proof of the server, and the error replies to the connect operation.
#include "online/presence/gpiOperation.h"

#include <string>
#include <string_view>

inline constexpr std::string_view kGpiChallengeAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

GPResult gpiConnect(GPConnection* connection, const char* nick, const char* email, const char* password, int firewall,
                    bool newuser, int blocking, GPCallback callback, void* param);
// One poll of the TCP connect.
GPResult gpiCheckConnect(GPIConnection* iconnection);
// A reply to the connect operation.
GPResult gpiProcessConnect(GPConnection* connection, GPIOperation* operation, const std::string& message);
// An error reply; operation is the one it answers (null for none).
GPResult gpiProcessError(GPIConnection* iconnection, const std::string& message, GPIOperation* operation);
// MD5 of password hash, 48 blanks, nick "@" e-mail, the two challenges in the order
// given, password hash: the response (user challenge first) or the proof (server first).
std::string gpiLogOnDigest(const std::string& passwordHash, const std::string& nick, const std::string& email,
                           const std::string& first, const std::string& second);
// 32 characters of the alphabet, each from a byte of the kernel's generator; false when
// it gave none.
bool gpiUserChallenge(char (&challenge)[33]);
// The presence address of the settings (default port given); false when unset or not
// found.
bool gpiServerAddress(const char* setting, uint16_t defaultPort, uint32_t& ip, uint16_t& port);
