/*
 * Carries six integers between an entity and six editable texts. SetEntity fetches them through
 * the battle screen services into the texts; Apply parses the texts and sends them back for the ID
 * kept from the last SetEntity. The holder owns the connector and exposes it through a registered
 * reconnector, which SetEntity points at it.
 */
#include "battle/screen/EntityParamEditor.h"

#include "Vantor/UI/Values/ConnectManager.h"
#include "battle/screen/BattleScreenServices.h"

#include <limits>
#include <string>

namespace tState_Namespace_Tactical {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

tString DecimalText(int32_t value)
{
    return tString(std::to_string(value).c_str());
}

}  // namespace

int32_t ParseEditorInteger(const char* text)
{
    if (text == nullptr)
        return 0;
    while (IsBlank(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // One more than the largest int32_t, the magnitude of the smallest. Clamping after each digit
    // keeps long input from overflowing: 99999999999 is held at 2147483648 and gives 2147483647,
    // or -2147483648 with a minus.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        magnitude = std::min<int64_t>(magnitude * 10 + (*text - '0'), kLimit);
    const int64_t value = negative ? -magnitude : std::min<int64_t>(magnitude, kLimit - 1);
    return static_cast<int32_t>(value);
}

tEntityConnector::tEntityConnector()
{
    for (int32_t i = 0; i < kEntityParamCount; ++i) {
        Text(i).Set(DecimalText(0));
        SetNamedValue(&Text(i), tString(("influence" + std::to_string(i + 1)).c_str()));
    }
}

void tEntityConnector::SetEntity(int32_t id)
{
    fEntity = id;
    // The ID is already stored by now; a failed fetch leaves the former texts standing, and Apply
    // asks again before it writes.
    if (!BattleScreenServices().mGetEntityParams(id, fParams))
        return;
    for (int32_t i = 0; i < kEntityParamCount; ++i)
        Text(i).Set(DecimalText(fParams[static_cast<size_t>(i)]));
}

void tEntityConnector::Apply()
{
    tEntityParams current{};
    if (!BattleScreenServices().mGetEntityParams(fEntity, current))
        return;
    tEntityParams edited{};
    for (int32_t i = 0; i < kEntityParamCount; ++i)
        edited[static_cast<size_t>(i)] = ParseEditorInteger(Text(i).mGetText().mGetChars());
    BattleScreenServices().mSetEntityParams(fEntity, edited);
}

tEntityParamHolder::tEntityParamHolder() : fConnector(std::make_unique<tEntityConnector>())
{
    RegisterConnector(&fReconnector, tString(kConnectorName));
}

tEntityParamHolder::~tEntityParamHolder()
{
    // The registration and the target are dropped before the connector is freed, so that the
    // reconnector never points at a dead object.
    ForgetConnector(&fReconnector);
    fReconnector.mSetTarget(nullptr);
    fConnector.reset();
}

void tEntityParamHolder::SetEntity(int32_t id)
{
    fConnector->SetEntity(id);
    fReconnector.mSetTarget(fConnector.get());
}

}  // namespace tState_Namespace_Tactical
