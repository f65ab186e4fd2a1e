/*
 * Keeps the connection's profiles in a hash table keyed by profile id, and reads and writes them
 * as a text of "[id]" sections with "key=value" lines. A record can hold cached user information
 * and buddy data, which come and go separately. Records enter through gpiProfileListAdd and leave
 * through gpiRemoveProfile, which keep numProfiles in step with the table. gpiInitProfiles must
 * have succeeded before profiles are added or looked up.
 */
#include "online/presence/gpiProfile.h"

#include "online/presence/gpiUtility.h"
#include "platform/FileAccess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kProfileBuckets = 32;
constexpr std::size_t kLineLimit = 512;

int HashProfile(const void* element, int nBuckets)
{
    const int id = static_cast<const GPIProfile*>(element)->profileId;
    // The remainder is negated rather than the id, since negating the lowest int would overflow.
    // With 32 buckets both 35 and -35 land in bucket 3.
    return (id < 0 ? -(id % nBuckets) : id % nBuckets);
}

// Tells only equal (0) from different (1) and gives no order. Only the id counts, so a record with
// just its id filled in serves as a search key.
int CompareProfiles(const void* a, const void* b)
{
    return static_cast<const GPIProfile*>(a)->profileId == static_cast<const GPIProfile*>(b)->profileId ? 0 : 1;
}

// Leaves null pointers and a zero count, so it can run any number of times on one profile. The two
// pieces are released differently because the status is made with new and the signature with
// malloc.
void FreeBuddyData(GPIProfile* profile)
{
    delete profile->buddyStatus;
    profile->buddyStatus = nullptr;
    std::free(profile->authSig);
    profile->authSig = nullptr;
    profile->requestCount = 0;
}

// The table's release function: it frees what the record points to but not the record itself,
// whose memory is the table's affair.
void FreeProfile(void* element)
{
    auto* profile = static_cast<GPIProfile*>(element);
    FreeBuddyData(profile);
    delete profile->cache;
    profile->cache = nullptr;
}

// A user id alone does not keep a profile.
bool IsEmpty(const GPIProfile* profile)
{
    return profile->cache == nullptr && profile->buddyStatus == nullptr && profile->authSig == nullptr;
}

struct tUserKey {
    const char* fNick;
    const char* fEmail;
};

// Returns 0 for the wanted user because 0 is what stops the walk, and the walk then returns that
// element. The comparison is exact, letter case included, and profiles without cached information
// never match.
int IsOtherUser(void* element, void* data)
{
    const auto* profile = static_cast<GPIProfile*>(element);
    const auto* key = static_cast<tUserKey*>(data);
    return profile->cache != nullptr && profile->cache->nick == key->fNick && profile->cache->email == key->fEmail ? 0
                                                                                                                   : 1;
}

// Stops at the first profile left empty once its buddy data went.
int KeepsSomething(void* element, void*)
{
    auto* profile = static_cast<GPIProfile*>(element);
    FreeBuddyData(profile);
    return IsEmpty(profile) ? 0 : 1;
}

void ForgetOne(void* element, void*)
{
    FreeBuddyData(static_cast<GPIProfile*>(element));
}

// Reads the cache text as the C runtime would read the file: a cursor over it.
class tCacheReader {
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit tCacheReader(const std::string& text) : fText(text) {}

    bool SkipTo(char c)
    {
        // Leaves the cursor just behind the character found, or at the end of the text when there
        // is none.
        const std::size_t at = fText.find(c, fAt);
        fAt = at == std::string::npos ? fText.size() : at + 1;
        return at != std::string::npos;
    }
    // A decimal number and "]"; the rest of that line is dropped.
    bool ReadHeader(int& id)
    {
        // After "[" the text "17]" gives 17 and moves the cursor to the next line. Without digits,
        // or with something other than "]" behind them, the cursor stays where it was.
        const char* start = fText.c_str() + fAt;
        char* end = nullptr;
        const long value = std::strtol(start, &end, 10);
        if (end == start || *end != ']')
            return false;
        id = static_cast<int>(value);
        fAt += static_cast<std::size_t>(end - start) + 1;
        SkipTo('\n');
        return true;
    }
    // One line, without its line break; false at the end.
    bool ReadLine(std::string& line)
    {
        if (fAt >= fText.size())
            return false;
        const std::size_t end = std::min(fText.find('\n', fAt), fText.size());
        line.assign(fText, fAt, end - fAt);
        // After a last line without a break the cursor is one past the end, which ReadLine and
        // SkipTo both take as the end.
        fAt = end + 1;
        return true;
    }

private:
    const std::string& fText;
    std::size_t fAt = 0;
};

// A value as the C runtime keeps it: up to its first zero byte.
std::string CText(const std::string& value, std::size_t limit)
{
    // Without a zero byte find gives the largest value, so the limit or the text's own length
    // decides.
    return value.substr(0, std::min(value.find('\0'), limit));
}

void AppendLine(std::string& text, const char* key, const std::string& value)
{
    text.append(key).append("=").append(value).append("\n");
}

}  // namespace

// FreeProfile is handed over here, so the table can release what a record owns when the record
// goes. False means there is no table.
bool gpiInitProfiles(GPIConnection* iconnection)
{
    iconnection->profileList =
        ChainedHashTableCreate(sizeof(GPIProfile), kProfileBuckets, HashProfile, CompareProfiles, FreeProfile);
    iconnection->numProfiles = 0;
    return iconnection->profileList != nullptr;
}

void gpiDestroyProfiles(GPIConnection* iconnection)
{
    if (iconnection->profileList != nullptr)
        ChainedHashTableDestroy(iconnection->profileList);
    // The null pointer makes a second call harmless and lets gpiForgetBuddyData see that there is
    // nothing to do.
    iconnection->profileList = nullptr;
    iconnection->numProfiles = 0;
}

// Returns the record for id, adding an empty one if needed, so an id is in the table only once.
// Ids of zero or below give null, which callers must check.
GPIProfile* gpiProfileListAdd(GPIConnection* iconnection, int id)
{
    if (id <= 0)
        return nullptr;
    if (GPIProfile* profile = gpiGetProfile(iconnection, id))
        return profile;
    const GPIProfile profile{id, 0, nullptr, nullptr, nullptr, 0};
    ChainedHashTableEnter(iconnection->profileList, &profile);
    ++iconnection->numProfiles;
    // Looked up again because the record built above is local and ends with this function.
    return gpiGetProfile(iconnection, id);
}

GPIProfile* gpiGetProfile(GPIConnection* iconnection, int id)
{
    const GPIProfile key{id, 0, nullptr, nullptr, nullptr, 0};
    return static_cast<GPIProfile*>(ChainedHashTableLookup(iconnection->profileList, &key));
}

GPIProfile* gpiFindProfileByUser(GPIConnection* iconnection, const char* nick, const char* email)
{
    tUserKey key{nick, email};
    return static_cast<GPIProfile*>(ChainedHashTableForEachWhile(iconnection->profileList, IsOtherUser, &key));
}

// The key is built from the id, so the table finds the record by value. Treat the pointer passed
// in as gone after the call; the count falls only if a record was really removed.
void gpiRemoveProfile(GPIConnection* iconnection, GPIProfile* profile)
{
    const GPIProfile key{profile->profileId, 0, nullptr, nullptr, nullptr, 0};
    if (ChainedHashTableRemove(iconnection->profileList, &key) == 1)
        --iconnection->numProfiles;
}

void gpiSetInfoCache(GPIConnection* iconnection, GPIProfile* profile, const GPIInfoCache& cache)
{
    if (!iconnection->infoCaching)
        return;
    // The old information is deleted before the new is copied, so cache must not refer to the
    // profile's own. With caching off the function returns earlier and an existing cache stays.
    delete profile->cache;
    profile->cache = new GPIInfoCache(cache);
}

// Releases the buddy data of all profiles. With drop set, profiles that have no cached information
// left are removed as well.
void gpiForgetBuddyData(GPIConnection* iconnection, bool drop)
{
    if (iconnection->profileList == nullptr)
        return;
    if (!drop) {
        ChainedHashTableForEach(iconnection->profileList, ForgetOne, nullptr);
        return;
    }
    // Removing a record during a walk would pull it from under the walk, so each pass stops at one
    // empty profile, removes it and starts over. Profiles seen before are cleared again without
    // effect, and the loop ends because each turn takes one profile away.
    while (void* empty = ChainedHashTableForEachWhile(iconnection->profileList, KeepsSomething, nullptr))
        gpiRemoveProfile(iconnection, static_cast<GPIProfile*>(empty));
}

// Adds the profiles of the text to the table. Anything before a "[" is skipped, and a header that
// cannot be read ends the whole load, keeping the profiles read so far.
void gpiLoadProfilesFromText(GPIConnection* iconnection, const std::string& text)
{
    tCacheReader reader(text);
    int id = 0;
    while (reader.SkipTo('[') && reader.ReadHeader(id)) {
        GPIInfoCache info;
        int userId = 0;
        int valid = 0;
        std::string line;
        while (reader.ReadLine(line)) {
            // A line without "=" or with an empty key ends the section; normally that is the blank
            // line AppendProfile writes. That line is needed: directly after a value, the next
            // "[5]" would be consumed here as the end of this section and profile 5 would be lost.
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos || equals == 0)
                break;
            const std::string key = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            // An overlong line ends the section too, but the values read before it are still used.
            if (key.size() >= kLineLimit || value.size() >= kLineLimit)
                break;
            const int number = gpiDecimal(CText(value, value.size()));
            // Unknown keys are skipped, and of a repeated key the last one counts. Texts are cut
            // to their limits, so a nick of 40 characters keeps its first 30. The sex goes by its
            // first letter in either case, and anything but M or F, even nothing, gives GP_PAT.
            if (key == "userid")
                userId = number;
            else if (key == "nick")
                info.nick = CText(value, 30);
            else if (key == "email")
                info.email = CText(value, 50);
            else if (key == "firstname")
                info.firstname = CText(value, 30);
            else if (key == "lastname")
                info.lastname = CText(value, 30);
            else if (key == "homepage")
                info.homepage = CText(value, 75);
            else if (key == "imnumber")
                info.imnumber = number;
            else if (key == "zipcode")
                gpiCopyCut(info.zipcode, sizeof info.zipcode, CText(value, 10));
            else if (key == "countrycode")
                gpiCopyCut(info.countrycode, sizeof info.countrycode, CText(value, 2));
            else if (key == "birthday")
                info.birthday = number;
            else if (key == "birthmonth")
                info.birthmonth = number;
            else if (key == "birthyear")
                info.birthyear = number;
            else if (key == "sex")
                info.sex = value.empty()                          ? GP_PAT
                           : (value[0] == 'M' || value[0] == 'm') ? GP_MALE
                           : (value[0] == 'F' || value[0] == 'f') ? GP_FEMALE
                                                                  : GP_PAT;
            else if (key == "publicmask")
                info.publicmask = number;
            else if (key == "valid")
                valid = number;
        }
        // A section whose id is already in the table updates that record rather than adding a
        // second one; an id of zero or below is skipped.
        GPIProfile* profile = gpiProfileListAdd(iconnection, id);
        if (profile == nullptr)
            continue;
        profile->userId = userId;
        FreeBuddyData(profile);
        // Without a "valid" line other than zero, only the profile and its user id are kept, and
        // the other values read are dropped.
        if (valid != 0)
            gpiSetInfoCache(iconnection, profile, info);
    }
}

void gpiLoadDiskProfiles(GPIConnection* iconnection)
{
    // No file simply means no remembered profiles.
    std::FILE* file = nPlatform::OpenStream(kGpiCacheFile, "r");
    if (file == nullptr)
        return;
    std::string text;
    char block[4096];
    std::size_t got = 0;
    // Appends by count, so zero bytes in the file reach the text; CText cuts values at them later.
    // A read error ends the loop like the end of the file, and what was read is still used.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    gpiLoadProfilesFromText(iconnection, text);
}

namespace {

void AppendProfile(void* element, void* data)
{
    const auto* profile = static_cast<GPIProfile*>(element);
    std::string& text = *static_cast<std::string*>(data);
    text += "[" + std::to_string(profile->profileId) + "]\n";
    // Left out when zero, which is also what the loader assumes for a missing line.
    if (profile->userId != 0)
        AppendLine(text, "userid", std::to_string(profile->userId));
    if (const GPIInfoCache* info = profile->cache) {
        // The loader attaches cached information only when it sees this line, so a profile without
        // a cache gets none back.
        text += "valid=1\n";
        AppendLine(text, "nick", info->nick);
        AppendLine(text, "firstname", info->firstname);
        AppendLine(text, "lastname", info->lastname);
        AppendLine(text, "homepage", info->homepage);
        AppendLine(text, "imnumber", std::to_string(info->imnumber));
        AppendLine(text, "zipcode", info->zipcode);
        AppendLine(text, "countrycode", info->countrycode);
        AppendLine(text, "birthday", std::to_string(info->birthday));
        AppendLine(text, "birthmonth", std::to_string(info->birthmonth));
        AppendLine(text, "birthyear", std::to_string(info->birthyear));
        // Written as words, of which the loader looks only at the first letter. A value other than
        // these three writes no line.
        if (info->sex == GP_MALE)
            text += "sex=Male\n";
        else if (info->sex == GP_FEMALE)
            text += "sex=Female\n";
        else if (info->sex == GP_PAT)
            text += "sex=Pat\n";
        AppendLine(text, "publicmask", std::to_string(info->publicmask));
    }
    // The blank line ends the section for the loader.
    text += "\n";
}

}  // namespace

// The sections follow the table's walk, not the order of the ids.
std::string gpiProfilesText(GPIConnection* iconnection)
{
    std::string text;
    ChainedHashTableForEach(iconnection->profileList, AppendProfile, &text);
    return text;
}

void gpiSaveDiskProfiles(GPIConnection* iconnection)
{
    // A file that cannot be opened means nothing is saved, and the caller is not told.
    std::FILE* file = nPlatform::OpenPrivateStream(kGpiCacheFile);
    if (file == nullptr)
        return;
    const std::string text = gpiProfilesText(iconnection);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
