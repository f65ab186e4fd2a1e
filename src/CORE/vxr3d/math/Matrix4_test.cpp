/*
 * Checks tMatrix4 by comparing its shortcuts with arithmetic written out in full, and by reading
 * the two hint flags after operations that set, clear or keep them. FullProduct and FullTransform4
 * serve both as the reference and as routines put into the slots, so the generic and the routed
 * paths meet the same expectations. Comparisons are bit for bit where the order of operations is
 * fixed, and within a few units in the last place where two forms add different terms. The slots
 * are process-wide and outlast a test, so the tests count on a reset before each one.
 */
#include "CORE/vxr3d/math/Matrix4.h"

#include <gtest/gtest.h>

TEST(Matrix4, ModesAndFlags)
{
    const tMatrix4 affine(1);
    EXPECT_EQ(affine.mIsIdentity(), 1);
    EXPECT_EQ(affine.mIs3x4(), 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(affine.mGetElement(r, c), r == c ? 1.0f : 0.0f);

    // A mode other than 0 and 1 gives the same elements without the affine promise, so later
    // operations must work on the bottom row too.
    const tMatrix4 general(2);
    EXPECT_EQ(general.mIsIdentity(), 1);
    EXPECT_EQ(general.mIs3x4(), 0);
}

TEST(Matrix4, ElementAccessClearsIdentityAndSetIdentityRestores)
{
    tMatrix4 m(1);
    // The flag falls when the pointer is handed out, not when an element changes, because the
    // matrix cannot see writes made through it. Index 3 is row 0, column 3.
    m.mGetElements()[3] = 5.0f;
    EXPECT_EQ(m.mIsIdentity(), 0);
    EXPECT_EQ(m.mGetElement(0, 3), 5.0f);
    m.mSetIdentity();
    EXPECT_EQ(m.mIsIdentity(), 1);
    EXPECT_EQ(m.mGetElement(0, 3), 0.0f);
    EXPECT_EQ(m.mIs3x4(), 1);  // the 3x4 flag is left alone

    // Any nonzero value is stored as 1, so the flag can be compared with 1.
    m.mSet3x4(7);
    EXPECT_EQ(m.mIs3x4(), 1);
    m.mSet3x4(0);
    EXPECT_EQ(m.mIs3x4(), 0);
}

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/MathRoutines.h"

#include <bit>
#include <cmath>

namespace {

// Compares bit patterns because == takes -0.0 and 0.0 as equal; a zero with the wrong sign fails
// here. Element i is row i / 4, column i % 4, so 7 is row 1, column 3.
void ExpectElements(const tMatrix4& m, const float (&expected)[16])
{
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(m.mGetElement(i / 4, i % 4)), std::bit_cast<uint32_t>(expected[i]))
            << "element " << i << ": " << m.mGetElement(i / 4, i % 4) << " instead of " << expected[i];
}

// A full product over all 16 elements, as a processor-specific routine would compute it.
void FullProduct(const float* a, const float* b, float* out)
{
    // Sums all four terms for every element and ignores the flags. For two affine operands the
    // bottom row still comes out as (0, 0, 0, 1), here by arithmetic and not by a shortcut.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            out[4 * r + c] =
                a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c];
}

// Takes w from the bottom row even for an affine matrix, where the generic code writes 1 without
// reading that row.
void FullTransform4(const float* m, const tVector3* in, float* out)
{
    for (int32_t r = 0; r < 4; ++r)
        out[r] = m[4 * r] * in->fX + m[4 * r + 1] * in->fY + m[4 * r + 2] * in->fZ + m[4 * r + 3];
}

// The bottom row (0, 0, 1, 0) makes w equal to z, so a result that wrongly assumes an affine
// matrix shows up at once.
const float kPerspective[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1.5f, -4, 0, 0, 1, 0};

// The first rotation takes the fresh-identity shortcut; the second rotation and the translation
// then run the general row loops. The result has fAffine set and fIdentity clear.
tMatrix4 RotatedAffine()
{
    tMatrix4 m(1);
    m.mRotateZ(700);
    m.mRotateX(-300);
    m.mTranslateLocal(1.0f, -2.0f, 3.0f);
    return m;
}

}  // namespace

// The shortcut stores the table values without arithmetic, so the match can be exact to the bit,
// and the twelve elements it leaves alone keep their positive zeros and ones.
TEST(Matrix4, RotateZOnIdentityWritesFourTableElements)
{
    tMatrix4 m(1);
    m.mRotateZ(2048);
    const float c = CosTable(2048);
    const float s = SinTable(2048);
    ExpectElements(m, {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(m.mIsIdentity(), 0);
    EXPECT_EQ(m.mIs3x4(), 1);
}

TEST(Matrix4, RotationsOnIdentityAndPostMultiplied)
{
    const int16_t a = 900;
    const float c = CosTable(a);
    const float s = SinTable(a);
    tMatrix4 x(1);
    x.mRotateX(a);
    ExpectElements(x, {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1});
    tMatrix4 y(1);
    y.mRotateY(a);
    // The signs are the reverse of the x and z cases: +s stands above the diagonal and -s below,
    // because mRotateY passes the negated sine to mRotatePlane.
    ExpectElements(y, {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1});

    // On a general matrix a rotation is the product with the rotation matrix; the
    // identity-flag shortcut and the post-multiplication agree.
    const float elements[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int axis = 0; axis < 3; ++axis) {
        tMatrix4 general(elements);
        // Mode 2 keeps fAffine clear, so the product below uses all four terms and all four rows,
        // as the rotation of the flagless general matrix does.
        tMatrix4 rotation(2);
        tMatrix4 expected(0);
        if (axis == 0) {
            general.mRotateX(a);
            rotation.mRotateX(a);
        } else if (axis == 1) {
            general.mRotateY(a);
            rotation.mRotateY(a);
        } else {
            general.mRotateZ(a);
            rotation.mRotateZ(a);
        }
        // Multiplies a fresh copy of the elements, since general has already been rotated. The
        // comparison allows a small difference because the product also adds terms that are zero,
        // in another order.
        tMatrix4(elements).mSetProduct(&expected, &rotation);
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(general.mGetElement(i / 4, i % 4), expected.mGetElement(i / 4, i % 4))
                << "axis " << axis << " element " << i;
        EXPECT_EQ(general.mIsIdentity(), 0);
        EXPECT_EQ(general.mIs3x4(), 0);
    }
}

// With fAffine clear the second and third rotations do run over the bottom row, but they only mix
// its zeros in columns 0 to 2 and never touch column 3. A zero may turn negative on the way, which
// EXPECT_EQ accepts.
TEST(Matrix4, RotatingModeTwoIdentityLeavesBottomRow)
{
    tMatrix4 m(2);
    m.mRotateX(1000);
    m.mRotateY(-2000);
    m.mRotateZ(3000);
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(m.mGetElement(3, c), c == 3 ? 1.0f : 0.0f);
    EXPECT_EQ(m.mIs3x4(), 0);

    // An affine matrix keeps its bottom row too, even when it does not hold (0, 0, 0, 1):
    // the flag lets the rotation skip it.
    tMatrix4 affine(1);
    // Writing through the pointer leaves fAffine set while its promise no longer holds. A rotation
    // over four rows would turn the 5 into 5 * c; the skipped row keeps it.
    affine.mGetElements()[12] = 5.0f;
    affine.mRotateZ(1024);
    EXPECT_EQ(affine.mGetElement(3, 0), 5.0f);
}

TEST(Matrix4, RadianRotationsUseTheRuntimeCosineAndSine)
{
    tMatrix4 m(1);
    m.mRotateZRad(0.5f);
    ExpectElements(
        m, {std::cos(0.5f), -std::sin(0.5f), 0, 0, std::sin(0.5f), std::cos(0.5f), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    tMatrix4 y(1);
    y.mRotateYRad(0.25f);
    EXPECT_EQ(y.mGetElement(0, 2), std::sin(0.25f));
    // As in the table form, the y rotation has the negative sine below the diagonal. Both sides
    // call the same library function on the same float, so exact equality holds.
    EXPECT_EQ(y.mGetElement(2, 0), -std::sin(0.25f));
    tMatrix4 x(1);
    x.mRotateXRad(0.25f);
    EXPECT_EQ(x.mGetElement(1, 2), -std::sin(0.25f));
    EXPECT_EQ(x.mIsIdentity(), 0);
}

TEST(Matrix4, TranslationsAndScale)
{
    tMatrix4 m(1);
    // The elements still form the identity, yet the flag is cleared: it records that something was
    // written, not what the values are.
    m.mSetTranslation(0, 0, 0);
    EXPECT_EQ(m.mIsIdentity(), 0);
    EXPECT_EQ(m.mIs3x4(), 1);
    ExpectElements(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    m.mTranslateGlobal(1, 2, 3);
    m.mTranslateGlobal(1, 2, 3);
    ExpectElements(m, {1, 0, 0, 2, 0, 1, 0, 4, 0, 0, 1, 6, 0, 0, 0, 1});

    tMatrix4 local(1);
    // On a fresh identity this stores x, y, z directly. After the scale the second translation
    // goes through the rows and is scaled by them: row 1 gives 2 + 3 * 1 = 5.
    local.mTranslateLocal(1, 2, 3);
    EXPECT_EQ(local.mIsIdentity(), 0);
    local.mScale(2, 3, 4);
    local.mTranslateLocal(1, 1, 1);
    ExpectElements(local, {2, 0, 0, 3, 0, 3, 0, 5, 0, 0, 4, 7, 0, 0, 0, 1});

    tMatrix4 scaled(1);
    scaled.mScale(2, 3, 4);
    ExpectElements(scaled, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
    EXPECT_EQ(scaled.mIsIdentity(), 0);

    // Without the affine flag the bottom row takes part.
    tMatrix4 general({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    general.mScale(2, 3, 4);
    general.mTranslateLocal(1, 1, 1);
    // Bottom row: the scale turns (1, 2, 3, 1) into (2, 6, 12, 1), and the translation adds 2 + 6
    // + 12 to the last element, giving 21.
    ExpectElements(general, {2, 0, 0, 2, 0, 3, 0, 3, 0, 0, 4, 4, 2, 6, 12, 21});
}

TEST(Matrix4, FromElementsClearsBothFlags)
{
    // The constructor does not look at the values, so even identity elements arrive with both
    // flags clear.
    const tMatrix4 m({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(m.mIsIdentity(), 0);
    EXPECT_EQ(m.mIs3x4(), 0);
    tMatrix4 copy(0);
    // Assignment carries the flags along with the elements: a target built with both clear becomes
    // affine.
    copy = RotatedAffine();
    EXPECT_EQ(copy.mIs3x4(), 1);
    EXPECT_EQ(copy.mIsIdentity(), 0);
}

TEST(Matrix4, AffineProductIntoPerspectiveMatrix)
{
    // The target starts with a perspective bottom row and a clear affine flag, and both must be
    // replaced. The generic path stores (0, 0, 0, 1) outright, while the routine computes it; the
    // flags come from the operands on either path.
    for (bool routine : {false, true}) {
        gMatMulRoutine = routine ? &FullProduct : nullptr;
        gTransformPoint4Routine = routine ? &FullTransform4 : nullptr;
        const tMatrix4 a = RotatedAffine();
        tMatrix4 b(1);
        b.mRotateY(1500);
        b.mTranslateGlobal(4, 5, 6);
        tMatrix4 out(kPerspective);
        a.mSetProduct(&out, &b);
        EXPECT_EQ(out.mGetElement(3, 0), 0.0f) << routine;
        EXPECT_EQ(out.mGetElement(3, 1), 0.0f) << routine;
        EXPECT_EQ(out.mGetElement(3, 2), 0.0f) << routine;
        EXPECT_EQ(out.mGetElement(3, 3), 1.0f) << routine;
        EXPECT_EQ(out.mIs3x4(), 1) << routine;
        EXPECT_EQ(out.mIsIdentity(), 0) << routine;
        float point[4] = {};
        const tVector3 in(1.5f, -2.5f, 7.0f);
        out.mTransformPoint4(point, &in);
        // With the target's old bottom row w would have been z, 7.
        EXPECT_EQ(point[3], 1.0f) << routine;
        tVector3 three = in;
        out.mTransformPoint(&three);
        EXPECT_FLOAT_EQ(point[0], three.fX) << routine;
        EXPECT_FLOAT_EQ(point[1], three.fY) << routine;
        EXPECT_FLOAT_EQ(point[2], three.fZ) << routine;
    }
}

// Every product kind gives the full product's values, and the flags of the kind.
TEST(Matrix4, ProductKindsAgreeWithTheFullProduct)
{
    const tMatrix4 affineA = RotatedAffine();
    tMatrix4 affineB(1);
    affineB.mRotateX(2500);
    affineB.mScale(2, 0.5f, 3);
    affineB.mTranslateGlobal(-1, 0.25f, 8);
    const tMatrix4 generalA(kPerspective);
    const tMatrix4 generalB({1, 2, 3, 4, 0.5f, -1, 2, 0, 3, 0, 1, -2, 0.25f, 0.5f, -0.75f, 2});
    // Bit 1 of kind makes the left operand affine and bit 0 the right one, so only kind 3 has two
    // affine operands and gives an affine result.
    for (int kind = 0; kind < 4; ++kind) {
        const tMatrix4& a = (kind & 2) != 0 ? affineA : generalA;
        const tMatrix4& b = (kind & 1) != 0 ? affineB : generalB;
        float expected[16];
        // mGetElements is not const and clears fIdentity, so the reference works on copies. The
        // temporary copy of b lives until the call ends, which keeps its pointer valid.
        tMatrix4 copyA = a;
        FullProduct(copyA.mGetElements(), tMatrix4(b).mGetElements(), expected);

        // Starts with both flags set, so the checks below fail if the product leaves an old flag
        // in place.
        tMatrix4 out(1);
        a.mSetProduct(&out, &b);
        tMatrix4 inPlace = a;
        inPlace.mMultiply(&b);
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(out.mGetElement(i / 4, i % 4), expected[i]) << "kind " << kind << " element " << i;
            // Exact, unlike the line before: both forms run mComputeProduct on the same operands,
            // whereas the reference may add a fourth term that the affine sums leave out.
            EXPECT_EQ(inPlace.mGetElement(i / 4, i % 4), out.mGetElement(i / 4, i % 4))
                << "kind " << kind << " element " << i;
        }
        EXPECT_EQ(out.mIs3x4(), kind == 3 ? 1 : 0) << kind;
        EXPECT_EQ(inPlace.mIs3x4(), kind == 3 ? 1 : 0) << kind;
        EXPECT_EQ(out.mIsIdentity(), 0);
        EXPECT_EQ(inPlace.mIsIdentity(), 0);

        // The installed full-product routine gives the same values and the same flags.
        gMatMulRoutine = &FullProduct;
        tMatrix4 routed(1);
        a.mSetProduct(&routed, &b);
        // Emptied inside the loop so that the next kind's first two products run the generic code
        // again.
        gMatMulRoutine = nullptr;
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(routed.mGetElement(i / 4, i % 4), expected[i]) << "kind " << kind << " element " << i;
        EXPECT_EQ(routed.mIs3x4(), kind == 3 ? 1 : 0) << kind;
    }
}

TEST(Matrix4, OperandAsOutputIsComputedFromTheOperands)
{
    const tMatrix4 b = RotatedAffine();
    tMatrix4 expected(0);
    tMatrix4 a(kPerspective);
    // Has to come first, because the next call overwrites a. There the product is built in a local
    // array and then copied, so both results must be equal.
    a.mSetProduct(&expected, &b);
    a.mSetProduct(&a, &b);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(a.mGetElement(i / 4, i % 4), expected.mGetElement(i / 4, i % 4)) << i;
}

TEST(Matrix4, TransformsAndTheirInverses)
{
    tMatrix4 m(1);
    m.mRotateZ(2048);  // x goes to y
    m.mSetTranslation(10, 20, 30);
    const tVector3 in(1, 2, 3);
    tVector3 out;
    m.mTransformPointTo(&out, &in);
    // The quarter turn takes (1, 2, 3) to (-2, 1, 3), and the translation (10, 20, 30) then gives
    // (8, 21, 33).
    EXPECT_EQ(out, tVector3(8, 21, 33));
    tVector3 p = in;
    m.mTransformPoint(&p);
    EXPECT_EQ(p, out);
    m.mRotateVectorTo(&out, &in);
    EXPECT_EQ(out, tVector3(-2, 1, 3));
    // Input and output are the same vector: the result is built as a whole before it is assigned,
    // so no component is read after being overwritten.
    m.mInverseRotateVectorTo(&out, &out);
    EXPECT_EQ(out, in);
    m.mInverseTransformPoint(&p);
    EXPECT_EQ(p, in);
    tVector3 back;
    const tVector3 moved(8, 21, 33);
    m.mInverseTransformPointTo(&back, &moved);
    EXPECT_EQ(back, in);

    // A general matrix: three rows whatever the flags, four for the four-component form.
    const tMatrix4 perspective(kPerspective);
    float point[4];
    perspective.mTransformPoint4(point, &in);
    EXPECT_EQ(point[0], 2.0f);
    EXPECT_EQ(point[1], 6.0f);
    // Row 2 gives 1.5 * 3 - 4 = 0.5 and the bottom row gives w = z = 3. The three-component form
    // below returns the same x, y, z and does not divide by w.
    EXPECT_EQ(point[2], 0.5f);
    EXPECT_EQ(point[3], 3.0f);
    tVector3 three = in;
    perspective.mTransformPoint(&three);
    EXPECT_EQ(three, tVector3(2, 6, 0.5f));

    // An installed inverse-rotation routine is used.
    gInverseRotateRoutine = [](const float*, const tVector3*, tVector3* result) { *result = tVector3(7, 7, 7); };
    m.mInverseRotateVectorTo(&out, &in);
    // No rotation of (1, 2, 3) has this length, so the value can only come from the installed
    // routine.
    EXPECT_EQ(out, tVector3(7, 7, 7));
}

namespace {

// The product of the given kind with each element's sum written out term by term, in
// the order the operations promise (three terms when other is affine, column 3 then
// adding this's own).
void WrittenOutProduct(const float* m, const float* o, bool thisAffine, bool otherAffine, float* out)
{
    // Additions run from left to right, the order the lane-wise code uses; float sums depend on
    // it, so regrouping the terms here could break the bit comparison.
    for (int32_t r = 0; r < (thisAffine ? 3 : 4); ++r) {
        const float* a = m + 4 * r;
        for (int32_t c = 0; c < 4; ++c) {
            if (!otherAffine)
                out[4 * r + c] = a[0] * o[c] + a[1] * o[4 + c] + a[2] * o[8 + c] + a[3] * o[12 + c];
            else if (c < 3)
                out[4 * r + c] = a[0] * o[c] + a[1] * o[4 + c] + a[2] * o[8 + c];
            else
                out[4 * r + c] = a[0] * o[3] + a[1] * o[7] + a[2] * o[11] + a[3];
        }
    }
    // Row 3 was skipped above. A left bottom row of (0, 0, 0, 1) picks out the other matrix's
    // bottom row, which is itself (0, 0, 0, 1) when that one is affine.
    if (thisAffine) {
        for (int32_t c = 0; c < 4; ++c)
            out[12 + c] = otherAffine ? (c == 3 ? 1.0f : 0.0f) : o[12 + c];
    }
}

}  // namespace

// Bit for bit, signed zeros included: a row of negative elements times a column of
// zeros sums to -0.0, which the three-term form keeps.
TEST(Matrix4, ProductsMatchTheWrittenOutSumsBitForBit)
{
    // Both arrays end in (0, 0, 0, 1), so the affine flag may truthfully be set or clear and the
    // same numbers serve all four kinds.
    const float thisElements[16] = {-1, -2, -3, 0.1f, 4, -5, 6, -0.0f, 0.3f, 0.7f, -0.9f, 11, 0, 0, 0, 1};
    const float otherElements[16] = {0, 1.5f, -2.25f, 3, 0, 0.5f, 8, -1, 0, -4, 0.125f, 2, 0, 0, 0, 1};
    for (int kind = 0; kind < 4; ++kind) {
        const bool thisAffine = (kind & 2) != 0;
        const bool otherAffine = (kind & 1) != 0;
        tMatrix4 a(thisElements);
        a.mSet3x4(thisAffine ? 1 : 0);
        tMatrix4 b(otherElements);
        b.mSet3x4(otherAffine ? 1 : 0);
        float expected[16];
        WrittenOutProduct(thisElements, otherElements, thisAffine, otherAffine, expected);
        tMatrix4 out(0);
        a.mSetProduct(&out, &b);
        tMatrix4 inPlace = a;
        inPlace.mMultiply(&b);
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(std::bit_cast<uint32_t>(out.mGetElement(i / 4, i % 4)), std::bit_cast<uint32_t>(expected[i]))
                << "kind " << kind << " element " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(inPlace.mGetElement(i / 4, i % 4)), std::bit_cast<uint32_t>(expected[i]))
                << "kind " << kind << " element " << i;
        }
        if (otherAffine) {
            // Element (0, 0) adds -1 * 0, -2 * 0 and -3 * 0, each -0.0, and stays -0.0. The
            // four-term form adds 0.1 * 0 = +0.0, which turns the sum into +0.0, so the check is
            // limited to an affine right operand.
            EXPECT_TRUE(std::signbit(out.mGetElement(0, 0))) << "kind " << kind;
        }
    }
}
