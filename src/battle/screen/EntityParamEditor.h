#pragma once
// The editor of six integer parameters of an entity, "influence1" to "influence6": a
// pick with the editor key binds the entity, the scene "entityopts" edits the six texts
// through the connector registered as "entitypram", and the apply command writes the
// texts back. Only entities whose classification has bit 1024 carry the parameters; the
// entity is looked up by its ID at every step. Main thread only.
#include "Vantor/UI/Values/Connector.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tState_Namespace_Tactical {

inline constexpr int32_t kEntityParamCount = 6;
using tEntityParams = std::array<int32_t, kEntityParamCount>;

// A decimal integer by the C library's rules (leading blanks, an optional sign, the
// digits up to the first other character; 0 without digits), held at the 32-bit limits.
int32_t ParseEditorInteger(const char* text);

class tEntityConnector : public tConnector {
public:
    tEntityConnector();
    ~tEntityConnector() override = default;
    // Binds the entity (-1: none) and shows its parameters when it carries them.
    void SetEntity(int32_t id);
    // Writes the six texts into the bound entity when it carries the parameters.
    void Apply();
    int32_t GetEntity() const { return fEntity; }
    tValueI<tString>& Text(int32_t index) { return fTexts[static_cast<size_t>(index)]; }
    const tEntityParams& GetParams() const { return fParams; }

private:
    std::array<tValueI<tString>, kEntityParamCount> fTexts;
    tEntityParams fParams{};
    int32_t fEntity = -1;
};

class tEntityParamHolder {
public:
    static constexpr const char* kConnectorName = "entitypram";

    tEntityParamHolder();
    ~tEntityParamHolder();
    tEntityParamHolder(const tEntityParamHolder&) = delete;
    tEntityParamHolder& operator=(const tEntityParamHolder&) = delete;

    void SetEntity(int32_t id);
    void Apply() { fConnector->Apply(); }
    tEntityConnector& Connector() { return *fConnector; }
    tReconnector& Reconnector() { return fReconnector; }

private:
    tReconnector fReconnector;
    std::unique_ptr<tEntityConnector> fConnector;
};

}  // namespace tState_Namespace_Tactical
