#pragma once
// The fixed correspondence of the map's five base kinds: base-type flag (the map
// file's and the hex's base value), ship class type, and the base kind name used in
// settings keys. Process-wide without state; ResetInstance drops it so the next
// Instance makes a fresh one. Values outside the table are logged on the error log.
#include <cstdint>
#include <string>

class tBaseTypeConverter {
public:
    static constexpr const char* kUnknownName = "Unknown Base Type";

    static tBaseTypeConverter& Instance();
    static void ResetInstance();

    // 0 (logged "Unknown class type") for a class type that is no base.
    uint32_t ClassTypeToBaseType(int32_t classType) const;
    // -1 (logged "Unknown base type") for an unknown flag.
    int32_t BaseTypeToClassType(uint32_t baseType) const;
    // "Unknown Base Type" for an unknown flag.
    const std::string& GetBaseTypeName(uint32_t baseType) const;
};
