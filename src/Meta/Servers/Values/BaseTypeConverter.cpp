/*
 * Translates between base flags, ship class types and base names by searching one small constant
 * table. The converter itself holds no data; a mutex guards only the creation and dropping of the
 * shared instance.
 */
#include "Meta/Servers/Values/BaseTypeConverter.h"

#include "common/Log/LogStream.h"

#include <array>
#include <memory>
#include <mutex>

namespace {

struct tBaseKind {
    uint32_t fFlag;
    int32_t fClassType;
    const char* fName;
};

// Row order matters: Names() copies the names by position, and GetBaseTypeName uses a row's index
// for both. A new row needs its name there too, and the unknown name's index 5 moves.
constexpr std::array<tBaseKind, 5> kBaseKinds = {{{1, 16, "StarBase"},
                                                  {2, 15, "BattleStation"},
                                                  {4, 14, "BaseStation"},
                                                  {8, 19, "Weapons Platform"},
                                                  {16, 13, "ListeningPost"}}};

// The strings are static, so references handed out by GetBaseTypeName outlast ResetInstance.
const std::array<std::string, 6>& Names()
{
    static const std::array<std::string, 6> names = {kBaseKinds[0].fName, kBaseKinds[1].fName,
                                                     kBaseKinds[2].fName, kBaseKinds[3].fName,
                                                     kBaseKinds[4].fName, tBaseTypeConverter::kUnknownName};
    return names;
}

std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<tBaseTypeConverter>& InstanceSlot()
{
    static std::unique_ptr<tBaseTypeConverter> instance;
    return instance;
}

}  // namespace

// The mutex covers the lookup, not the use: the returned reference holds only until ResetInstance.
tBaseTypeConverter& tBaseTypeConverter::Instance()
{
    std::lock_guard<std::mutex> guard(InstanceMutex());
    std::unique_ptr<tBaseTypeConverter>& slot = InstanceSlot();
    if (!slot)
        slot = std::make_unique<tBaseTypeConverter>();
    return *slot;
}

void tBaseTypeConverter::ResetInstance()
{
    std::lock_guard<std::mutex> guard(InstanceMutex());
    InstanceSlot().reset();
}

uint32_t tBaseTypeConverter::ClassTypeToBaseType(int32_t classType) const
{
    for (const tBaseKind& kind : kBaseKinds)
        if (kind.fClassType == classType)
            return kind.fFlag;
    nLog::ErrorStream << "Unknown class type" << nLog::EndMessage;
    return 0;
}

// The flag must match exactly: 4 gives 14, but a combination such as 3 matches no row and gives
// -1.
int32_t tBaseTypeConverter::BaseTypeToClassType(uint32_t baseType) const
{
    for (const tBaseKind& kind : kBaseKinds)
        if (kind.fFlag == baseType)
            return kind.fClassType;
    nLog::ErrorStream << "Unknown base type" << nLog::EndMessage;
    return -1;
}

const std::string& tBaseTypeConverter::GetBaseTypeName(uint32_t baseType) const
{
    for (std::size_t i = 0; i < kBaseKinds.size(); ++i)
        if (kBaseKinds[i].fFlag == baseType)
            return Names()[i];
    return Names()[5];
}
