/*
 * Turns a model source into the bytes of a chunked model file, and turns such a file back into
 * source text. WriteModel gathers the names into one string block first, because the records store
 * offsets into it, and then writes nested chunks whose sizes are filled in as they close.
 * DumpModel goes the other way: it loads the file through the game's reader and prints what the
 * reader holds, line by line.
 */
#include "tools/modc/ModelWriter.h"

#include "fx/ModelFormat.h"
#include "fx/Visual3DModel.h"
#include "tools/common/ByteWriter.h"
#include "tools/common/ToolSupport.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <map>

namespace nModc {
namespace {

using nTools::Append;

// Chunks nest, so the open ones are kept as a stack and mClose ends the one opened last. The
// payload is appended straight to the caller's vector between the two calls, and that vector must
// outlive the writer.
class tChunkWriter {
public:
    explicit tChunkWriter(std::vector<uint8_t>& out) : fOut(out) {}

    void mOpen(uint32_t tag)
    {
        Append<uint32_t>(fOut, tag);
        // An index is kept, not a pointer, because the vector may move its storage while the
        // payload grows.
        fOpen.push_back(fOut.size());
        Append<uint32_t>(fOut, 0);
    }
    void mClose()
    {
        // Needs a chunk that is still open: back() on an empty vector is undefined.
        const size_t at = fOpen.back();
        fOpen.pop_back();
        // The size counts the payload alone, without its own 4 bytes and without the padding
        // below. A 5-byte payload is recorded as 5 and followed by 3 zero bytes; the parent, which
        // closes later, counts those zeros in its own size.
        const uint32_t size = static_cast<uint32_t>(fOut.size() - at - 4);
        nPlatform::PutLittleEndian<uint32_t>(&fOut[at], size);
        while (fOut.size() % 4 != 0)
            fOut.push_back(0);
    }

private:
    std::vector<uint8_t>& fOut;
    std::vector<size_t> fOpen;
};

void AppendFloat(std::vector<uint8_t>& out, float value)
{
    // The bit pattern is stored, so the value comes back exactly, with no rounding through text.
    Append<uint32_t>(out, std::bit_cast<uint32_t>(value));
}

void AppendVec(std::vector<uint8_t>& out, const tVec& v)
{
    AppendFloat(out, v.fX);
    AppendFloat(out, v.fY);
    AppendFloat(out, v.fZ);
}

// Joins zero-terminated texts into one block and remembers where each begins, so that an equal
// text is stored once and shared.
class tStrings {
public:
    // Fixes the empty text at offset 0, so a material without a texture name refers to 0.
    tStrings() { mOffset(""); }
    uint32_t mOffset(const std::string& text)
    {
        const auto found = fOffsets.find(text);
        if (found != fOffsets.end())
            return found->second;
        // The offset is taken before the text goes in. If the first name is "a.tga", it gets
        // offset 1 and fills 6 bytes with its zero, so the next new name gets 7.
        const uint32_t offset = static_cast<uint32_t>(fBlock.size());
        fBlock.insert(fBlock.end(), text.begin(), text.end());
        fBlock.push_back(0);
        fOffsets.emplace(text, offset);
        return offset;
    }
    const std::vector<uint8_t>& mBlock() const { return fBlock; }

private:
    std::vector<uint8_t> fBlock;
    std::map<std::string, uint32_t> fOffsets;
};

}  // namespace

std::vector<uint8_t> WriteModel(const tModelSource& model)
{
    using namespace nModelFormat;
    // The block must be complete before the first chunk is written, because it precedes the
    // records that point into it.
    tStrings strings;
    std::vector<std::pair<uint32_t, uint32_t>> materialNames;
    for (const tMaterial& m : model.fMaterials) {
        // Looked up in a statement of its own: the order in which arguments are evaluated is not
        // fixed, and the order of lookups decides the offsets.
        const uint32_t first = strings.mOffset(m.fTexture);
        materialNames.emplace_back(first, strings.mOffset(m.fTexture2));
    }
    std::vector<uint32_t> pointNames;
    for (const tPoint& p : model.fPoints)
        pointNames.push_back(strings.mOffset(p.fName));

    std::vector<uint8_t> out;
    tChunkWriter chunk(out);
    // Stays open until the last mClose, so this chunk's size covers the ones below.
    chunk.mOpen(kTagModel);
    Append<uint32_t>(out, model.fVersion);
    AppendFloat(out, model.fRadius);
    // Taken from the list itself, so it agrees with the number of level chunks written further
    // down.
    Append<int32_t>(out, static_cast<int32_t>(model.fLevels.size()));
    AppendFloat(out, model.fHysteresis);
    for (float d : model.fDistances)
        AppendFloat(out, d);

    chunk.mOpen(kTagStrings);
    out.insert(out.end(), strings.mBlock().begin(), strings.mBlock().end());
    chunk.mClose();

    chunk.mOpen(kTagMaterials);
    for (size_t i = 0; i < model.fMaterials.size(); ++i) {
        const tMaterial& m = model.fMaterials[i];
        Append<uint32_t>(out, m.fFlags);
        out.insert(out.end(), m.fColour.begin(), m.fColour.end());
        for (float c : m.fLight)
            AppendFloat(out, c);
        Append<uint32_t>(out, 0);
        Append<uint32_t>(out, materialNames[i].first);
        // The second texture's two fields exist just when this flag is set, so a material record
        // has no fixed length and a reader has to test the flags to find the next one.
        if ((m.fFlags & kMaterialSecondTexture) != 0) {
            Append<uint32_t>(out, 0);
            Append<uint32_t>(out, materialNames[i].second);
        }
    }
    chunk.mClose();

    if (!model.fPoints.empty()) {
        chunk.mOpen(kTagPoints);
        for (size_t i = 0; i < model.fPoints.size(); ++i) {
            AppendVec(out, model.fPoints[i].fPosition);
            Append<uint32_t>(out, pointNames[i]);
        }
        chunk.mClose();
    }

    for (const tLevel& level : model.fLevels) {
        chunk.mOpen(kTagLevel);
        // Both counts come ahead of the chunks they describe, so they are known before the first
        // vertex or polygon is read.
        Append<uint32_t>(out, static_cast<uint32_t>(level.fVertices.size()));
        Append<uint32_t>(out, static_cast<uint32_t>(level.fPolygons.size()));
        chunk.mOpen(kTagVertices);
        for (const tVec& v : level.fVertices)
            AppendVec(out, v);
        chunk.mClose();
        for (const tPolygon& polygon : level.fPolygons) {
            chunk.mOpen(kTagPolygon);
            // The count tells how many corners follow. Each takes 28 bytes and the fields before
            // them 20, so a triangle's payload is 20 + 3 * 28 = 104 bytes.
            Append<uint32_t>(out, static_cast<uint32_t>(polygon.fCorners.size()));
            Append<uint32_t>(out, polygon.fMaterial);
            AppendVec(out, polygon.fNormal);
            for (const tCorner& c : polygon.fCorners) {
                Append<uint16_t>(out, c.fVertex);
                Append<uint16_t>(out, c.fPart);
                AppendVec(out, c.fNormal);
                AppendFloat(out, c.fU);
                AppendFloat(out, c.fV);
                Append<uint32_t>(out, c.fExtra);
            }
            chunk.mClose();
        }
        chunk.mClose();
    }
    chunk.mClose();
    return out;
}

std::string SizeLine(const std::string& key, float size)
{
    // Uses the same number text as DumpModel, so a radius is spelled alike in both.
    return key + "\t" + FloatText(size) + "\n";
}

std::string DumpModel(const std::string& path)
{
    const std::string absolute = std::filesystem::absolute(path).string();
    t3DVisual_Model model;
    if (!model.mLoadFile(absolute.c_str())) {
        // The reader may have no message, so a null pointer is replaced by a general word before a
        // string is built from it.
        std::string reason = model.mGetLoadError() != nullptr ? model.mGetLoadError() : "unreadable";
        // One closing line feed is dropped to keep the reason on the message's line; the empty
        // test comes first because back() needs a character.
        if (!reason.empty() && reason.back() == '\n')
            reason.pop_back();
        nTools::Fail(path + ": " + reason);
    }
    std::string text;
    auto vec = [](const tVector3& v) { return FloatText(v.fX) + " " + FloatText(v.fY) + " " + FloatText(v.fZ); };
    char version[16];
    std::snprintf(version, sizeof version, "0x%X", model.mGetVersion());
    text += "model " + FloatText(model.mGetFileRadius()) + " version " + version + "\n";
    text += "hysteresis " + FloatText(model.mGetHysteresis()) + "\n";
    text += "distances";
    // Prints each slot, whatever the number of levels the model has.
    for (int32_t i = 0; i < t3DVisual_Model::kSlots; ++i)
        text += " " + FloatText(model.mGetDistance(i));
    text += "\n";
    const auto& materials = model.mGetMaterials();
    for (size_t i = 0; i < materials.size(); ++i) {
        const tViewMaterial& m = materials[i];
        const std::string first = model.mGetMaterialName(i, false);
        const std::string second = model.mGetMaterialName(i, true);
        // The flags that the texture names imply are given by the names themselves.
        uint32_t flags = m.fFlags;
        // A bit is cleared only when its name is printed further down. A flag that is set without
        // a name stays in the number, since nothing else in the text would show it.
        if (!second.empty())
            flags &= ~nModelFormat::kMaterialSecondTexture;
        if (!first.empty())
            flags &= ~nModelFormat::kMaterialTextured;
        text += "material m" + std::to_string(i) + " flags 0x";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", flags);
        text += hex;
        text += " colour " + std::to_string(m.fColor.fRed) + " " + std::to_string(m.fColor.fGreen) + " " +
                std::to_string(m.fColor.fBlue) + " " + std::to_string(m.fColor.fAlpha);
        // fSpare holds the bits of two floats in integer fields; bit_cast reads them as floats
        // again, where a plain conversion would give other numbers.
        text += " light " + FloatText(model.mGetFileCoefficientA(i)) + " " +
                FloatText(std::bit_cast<float>(m.fSpare[0])) + " " + FloatText(std::bit_cast<float>(m.fSpare[1]));
        if (!first.empty())
            text += " texture " + first;
        if (!second.empty())
            text += " texture2 " + second;
        text += "\n";
    }
    for (size_t i = 0; i < model.mGetPoints().size(); ++i)
        text += "point " + model.mGetPointName(i) + " " + vec(model.mGetPoints()[i].fPosition) + "\n";
    for (int32_t l = 0; l < model.mGetLODCount(); ++l) {
        const tModel0* level = model.mGetLevel(l);
        // A null level ends the dump with a failure, so no text with a gap in its levels is
        // returned.
        if (level == nullptr)
            nTools::Fail(path + ": level " + std::to_string(l) + " is missing");
        text += "lod\n";
        for (const tVector3& v : level->mGetVertices())
            text += "vertex " + vec(v) + "\n";
        for (uint32_t p = 0; p < level->mGetPolygonCount(); ++p) {
            const tViewPolygon& polygon = *level->mGetPolygons()[p];
            text += "polygon m" + std::to_string(polygon.fMaterial) + " " + vec(polygon.fNormal) + "\n";
            for (int32_t c = 0; c < polygon.fVertexCount; ++c) {
                const tViewVertexRef& corner = polygon.fVertexRefs[c];
                // The values follow the order in which WriteModel stores a corner, with fSpare and
                // fSpare2 in the places of fPart and fExtra.
                text += "corner " + std::to_string(corner.fIndex) + " " + std::to_string(corner.fSpare) + " " +
                        vec(corner.fNormal) + " " + FloatText(corner.fU) + " " + FloatText(corner.fV) + " " +
                        std::to_string(corner.fSpare2) + "\n";
            }
        }
    }
    return text;
}

}  // namespace nModc
