/*
 * Maps kind numbers to their names by position in one constant array, with a bounds check in front
 * of the lookup.
 */
#include "shipsys/set/SystemKind.h"

// The position is the kind number, so order matters: "Qlot" is 0, "ADD30" is 40 and
// "ShieldGenerator" 41. An inserted name shifts all later ones, and a missing one would leave a
// null pointer at the end.
const std::array<const char*, kSystemKindCount> kSystemKindNames = {
    "Qlot", "QloF", "Dis1", "Dis2", "Dis3", "Dis4", "DisF", "Fus", "FusF", "QJ", "Vrtf", "PlaR", "PlaS", "PlaG",
    "PlaF", "PlaI", "PlaD", "QRB", "QXL", "Shuttles", "Fighters", "DroA", "DroB", "DroC", "DroD", "DroE",
    "DroF", "DroG", "DroH", "DroI", "DroVI", "Opt", "OptW", "Qv1", "Qv2", "Qv3", "QvG", "Qv4", "ADD6", "ADD12",
    "ADD30", "ShieldGenerator", "ForeShield", "RightForeShield", "RightAftShield", "AftShield", "LeftAftShield",
    "LeftForeShield", "Cloak", "Probes", "Drones", "ShuttleBay", "Armor", "HullGroup", "ForwardHull",
    "CenterHull", "AftHull", "Cargo", "Barracks", "EngineGroup", "LeftWarp", "RightWarp", "CenterWarp",
    "Impulse", "APR", "Battery", "BridgeGroup", "Bridge", "FlagBridge", "EmergencyBridge", "Security", "Lab",
    "Transporters", "TractorGroup", "MechTractors", "Tractors", "SensorGroup", "Sensors", "Scanners",
    "SpecialSensors", "DamageControlGroup", "DamageControl", "InternalRepair", "ExcessDamage",
    "AuxilliaryControl", "OfficerGroup", "EngineeringOfficer", "SecurityOfficer", "WeaponsOfficer",
    "HelmOfficer", "CommunicationsOfficer", "ScienceOfficer", "CaptainOfficer",
};

const char* SystemKindName(int32_t kind)
{
    // Checked while still signed, since a negative kind would become a huge index in the cast
    // below.
    if (kind < 0 || kind >= kSystemKindCount)
        return "";
    return kSystemKindNames[static_cast<std::size_t>(kind)];
}
