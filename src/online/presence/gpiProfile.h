#pragma once
// The connection's profile table (32 buckets by profile id) and its disk cache
// "gp.info" in the current folder: a block per profile of the form
//   [<id>] / userid= / valid=1 and the info lines / an empty line.
// The e-mail is never written (the reader takes "email"); the file is made readable by
// its owner alone. Profiles that carry no info are dropped at disconnect, so only those
// read with valid info are written back.
#include "online/presence/gpi.h"

#include <cstdint>
#include <string>

inline constexpr const char* kGpiCacheFile = "gp.info";

inline constexpr int GP_MALE = 0x500;
inline constexpr int GP_FEMALE = 0x501;
inline constexpr int GP_PAT = 0x502;

struct GPIBuddyStatus {
    int buddyIndex = 0;
    int status = 0;
    std::string statusString;
    std::string locationString;
    uint32_t ip = 0;    // network byte order
    uint16_t port = 0;  // network byte order
};

struct GPIInfoCache {
    std::string nick;
    std::string email;
    std::string firstname;
    std::string lastname;
    std::string homepage;
    int imnumber = 0;
    char zipcode[11] = {};
    char countrycode[3] = {};
    int birthday = 0;
    int birthmonth = 0;
    int birthyear = 0;
    int sex = GP_PAT;
    int publicmask = 0;
};

// An element of the table (copied by value; the table owns what it points to).
struct GPIProfile {
    int profileId;
    int userId;
    GPIBuddyStatus* buddyStatus;
    GPIInfoCache* cache;
    char* authSig;  // the last buddy request's 32-character signature
    int requestCount;
};

bool gpiInitProfiles(GPIConnection* iconnection);
void gpiDestroyProfiles(GPIConnection* iconnection);
// Null for an id of 0 or less.
GPIProfile* gpiProfileListAdd(GPIConnection* iconnection, int id);
GPIProfile* gpiGetProfile(GPIConnection* iconnection, int id);
// The profile whose info holds exactly that nickname and e-mail.
GPIProfile* gpiFindProfileByUser(GPIConnection* iconnection, const char* nick, const char* email);
void gpiRemoveProfile(GPIConnection* iconnection, GPIProfile* profile);
void gpiSetInfoCache(GPIConnection* iconnection, GPIProfile* profile, const GPIInfoCache& cache);
// Frees every profile's buddy data; with drop, removes the profiles left empty.
void gpiForgetBuddyData(GPIConnection* iconnection, bool drop);
// Loading finds nothing when the file is missing; saving writes nothing when it cannot.
void gpiLoadDiskProfiles(GPIConnection* iconnection);
void gpiSaveDiskProfiles(GPIConnection* iconnection);
// The texts of the cache, as loading reads them and saving writes them.
void gpiLoadProfilesFromText(GPIConnection* iconnection, const std::string& text);
std::string gpiProfilesText(GPIConnection* iconnection);
