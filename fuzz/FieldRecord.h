/*
 * Holds one member or more for each kind of field the stream helpers handle, with fixed starting
 * values, and passes them through a single Serialize. Because the same list of calls serves
 * whatever mode is given, the order and the names of the fields cannot differ between modes.
 */
#pragma once
// A record of every field kind with a nested block, streamed by the field-stream
// target and written by the seed program.
#include "CORE/vxr3d/math/Matrix4.h"
#include "Vantor/Base/String/String.h"
#include "common/DataStore/FieldStream.h"

#include <cstdint>
#include <string>

namespace nFuzz {

// Zero names no enumerator, so a zeroed value differs from both colours.
enum class eColour : int16_t { kRed = 1, kBlue = 2 };

struct tRecord {
    int32_t fI32 = 1;
    uint32_t fU32 = 2;
    int16_t fI16 = 3;
    uint16_t fU16 = 4;
    int8_t fByte = 5;
    uint8_t fU8 = 6;
    bool fBool = true;
    float fFloat = 7.5f;
    double fDouble = 8.25;
    float fVector2[2] = {1, 2};
    float fVector3[3] = {1, 2, 3};
    float fQuaternion[4] = {0, 0, 0, 1};
    float fPoint[3] = {4, 5, 6};
    float fNormal[3] = {0, 1, 0};
    tMatrix4 fMatrix;
    tString fString = tString("engine text");
    std::string fStdString = "standard text";
    // The text takes five characters and a terminator; the other six bytes start as zero.
    char fChars[12] = "chars";
    eColour fColour = eColour::kRed;
    tFieldRange<int32_t> fIntRange{0, 10, 5};
    tFieldRange<float> fFloatRange{0.f, 1.f, 0.5f};
    int32_t fInner = 9;

    void Serialize(tFieldStream& stream, uint32_t mode)
    {
        StreamFieldI32(fI32, stream, mode, "fI32");
        StreamFieldU32(fU32, stream, mode, "fU32");
        StreamFieldI16(fI16, stream, mode, "fI16");
        StreamFieldU16(fU16, stream, mode, "fU16");
        StreamFieldByte(fByte, stream, mode, "fByte");
        StreamFieldU8(fU8, stream, mode, "fU8");
        StreamFieldBool(fBool, stream, mode, "fBool");
        StreamFieldFloat(fFloat, stream, mode, "fFloat");
        StreamFieldDouble(fDouble, stream, mode, "fDouble");
        StreamFieldVector2(fVector2, stream, mode, "fVector2");
        StreamFieldVector3(fVector3, stream, mode, "fVector3");
        StreamFieldQuaternion(fQuaternion, stream, mode, "fQuaternion");
        // Two members go through one call under the single name "fPoint"; fNormal has no name of
        // its own in the stream.
        StreamFieldPointNormal(fPoint, fNormal, stream, mode, "fPoint");
        StreamFieldMatrix(fMatrix, stream, mode, "fMatrix");
        // The nested block is made only by these calls: its fields are ordinary members of this
        // record. Depth is raised after the block begins and lowered before it ends, so the two
        // pairs must stay nested this way.
        stream.BeginBlock("tInner", mode);
        stream.IncreaseDepth();
        StreamFieldString(fString, stream, mode, "fString");
        StreamFieldStdString(fStdString, stream, mode, "fStdString");
        StreamFieldChars(fChars, stream, mode, "fChars");
        // The empty case of a character field: a null buffer of length 0, with no member behind
        // it.
        StreamFieldChars(nullptr, 0, stream, mode, "fNothing");
        StreamFieldEnum(fColour, stream, mode, "fColour");
        StreamFieldRange(fIntRange, stream, mode, "fIntRange");
        StreamFieldRange(fFloatRange, stream, mode, "fFloatRange");
        StreamFieldI32(fInner, stream, mode, "fInner");
        stream.DecreaseDepth();
        stream.EndBlock(mode);
    }
};

}  // namespace nFuzz
