#pragma once
// Test support for the visuals: a fixture whose C runtime file root is a fresh temporary
// folder and whose process-wide texture table, texture manager, size table, damage
// textures, sun sphere and current view start empty; textures drawn by vqximg's recipe
// code, models compiled by modc's code, and a recording view that accepts (or refuses)
// textures and notes the material tables it is given.
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "fx/CurrentView3D.h"
#include "fx/DamageTextures.h"
#include "fx/ModelMgr.h"
#include "fx/VQXTexMgr.h"
#include "fx/VisualSun.h"
#include "fx/testing/VisualState.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"
#include "tools/vqximg/ImageRecipe.h"
#include "tools/vqximg/ImageWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nFxTest {

using tBytes = std::vector<uint8_t>;

// A 8 × 8 24-bit BMP of one colour (#rrggbb).
inline tBytes SolidBmp(const std::string& colour)
{
    const std::string recipe = "format bmp\nsize 8 8\ndepth 24\nfill 0 0 8 8 " + colour + "\n";
    return nVqxImg::WriteImage(nVqxImg::DrawRecipe(recipe, "solid.recipe"));
}

inline tBytes CompileModel(const std::string& text)
{
    return nModc::WriteModel(nModc::ParseModel(text, "test.mdl"));
}

// A recording view that takes textures (unless told to refuse them) and keeps every
// material table it is given, with the first entry copied.
class tTextureView : public tRecordingView3D {
public:
    struct tUpload {
        uint32_t fHandle;
        int32_t fWidth;
        int32_t fHeight;
        bool fKeyed;
    };
    bool fRefuse = false;
    std::vector<tUpload> fUploads;
    std::vector<tViewMaterial> fMaterialTables;  // first entry of each table (zero for null)
    std::vector<int32_t> fPolygonLists;          // the count of each polygon list drawn
    int32_t fBegins = 0;                         // immediate primitives begun
    std::vector<uint32_t> fBound;                // textures bound, in order

    bool mBegin(int32_t kind) override
    {
        ++fBegins;
        return tRecordingView3D::mBegin(kind);
    }
    void mBindTexture(uint32_t handle) override
    {
        fBound.push_back(handle);
        tRecordingView3D::mBindTexture(handle);
    }

    bool mLoadTexture(uint32_t handle, tGLSurface* source, bool keyed, bool) override
    {
        if (fRefuse || source == nullptr)
            return false;
        const tGLRect* bounds = source->mGetBounds();
        fUploads.push_back(
            {handle, static_cast<int32_t>(bounds->mWidth()), static_cast<int32_t>(bounds->mHeight()), keyed});
        return true;
    }
    void mSetMaterials(const tViewMaterial* table) override
    {
        fMaterialTables.push_back(table != nullptr ? table[0] : tViewMaterial{});
        tRecordingView3D::mSetMaterials(table);
    }
    bool mDrawPolygons(int32_t count, const tViewPolygon* const* polygons, bool planeTest) override
    {
        fPolygonLists.push_back(count);
        return tRecordingView3D::mDrawPolygons(count, polygons, planeTest);
    }
};

class FxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        ResetVisualState();
        ASSERT_TRUE(tTexMgrBmpTable::GameTable().mInit());
        ASSERT_EQ(tTexMgrBmpTable::First(), &tTexMgrBmpTable::GameTable());
    }
    void TearDown() override { ResetVisualState(); }

    void Write(const std::string& name, const tBytes& bytes) { nTestFiles::WriteBytes(fFolder / name, bytes); }
    void WriteText(const std::string& name, const std::string& text) { nTestFiles::WriteText(fFolder / name, text); }
    tBytes Read(const std::string& name) const { return nPlatform::ReadFileAsBytes(fFolder / name); }

    nPlatform::tTestFolder fFolder;
};

}  // namespace nFxTest
