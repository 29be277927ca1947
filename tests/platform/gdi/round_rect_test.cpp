// RoundRect: the brush inside, the pen's one-pixel outline, right and bottom exclusive, corners cut.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Each test gets a new fixture from gtest, and with it a blank canvas, so no shape from one test
// shows in another.
class RoundRectTest : public ::testing::Test {
protected:
    // Draws one rounded rectangle with a red fill and a black outline, or no outline if pen is
    // false. The temporary pen and brush are deselected before they are deleted, so the canvas's
    // DC is left as it was.
    void Draw(int l, int t, int r, int b, int w, int h, bool pen = true) {
        HPEN p = CreatePen(pen ? PS_SOLID : PS_NULL, 1, kBlack);
        HBRUSH brush = CreateSolidBrush(kRed);
        HGDIOBJ oldPen = SelectObject(m_canvas.Dc(), p), oldBrush = SelectObject(m_canvas.Dc(), brush);
        EXPECT_TRUE(RoundRect(m_canvas.Dc(), l, t, r, b, w, h));
        SelectObject(m_canvas.Dc(), oldPen);
        SelectObject(m_canvas.Dc(), oldBrush);
        DeleteObject(p);
        DeleteObject(brush);
    }
    Canvas m_canvas{60, 60};
};

TEST_F(RoundRectTest, TheOutlineIsInsideTheRightAndBottomEdges) {
    Draw(10, 10, 40, 30, 0, 0);
    EXPECT_EQ(m_canvas.At(10, 20), kBlack);
    EXPECT_EQ(m_canvas.At(39, 20), kBlack);
    EXPECT_EQ(m_canvas.At(25, 10), kBlack);
    EXPECT_EQ(m_canvas.At(25, 29), kBlack);
    EXPECT_EQ(m_canvas.At(40, 20), kWhite) << "right is exclusive";
    EXPECT_EQ(m_canvas.At(25, 30), kWhite) << "bottom is exclusive";
    EXPECT_EQ(m_canvas.At(9, 20), kWhite);
    EXPECT_EQ(m_canvas.At(25, 20), kRed);
    // The first pixel inside the outline on both axes: the border is exactly one pixel thick.
    EXPECT_EQ(m_canvas.At(11, 11), kRed);
    EXPECT_EQ(m_canvas.At(10, 10), kBlack) << "no rounding without a corner size";
}

TEST_F(RoundRectTest, CornersAreCutAndTheSidesStayStraight) {
    Draw(10, 10, 50, 40, 12, 12);
    EXPECT_EQ(m_canvas.At(10, 10), kWhite) << "the corner is cut";
    EXPECT_EQ(m_canvas.At(49, 39), kWhite);
    EXPECT_EQ(m_canvas.At(10, 25), kBlack) << "the left side";
    EXPECT_EQ(m_canvas.At(30, 39), kBlack) << "the bottom side";
    EXPECT_EQ(m_canvas.At(30, 25), kRed);
    // A corner size of 12 means a radius of 6 around (16, 16). The arc crosses the diagonal at
    // about 11.8, so the outline passes through this pixel.
    EXPECT_EQ(m_canvas.At(12, 12), kBlack) << "the corner's arc";
}

TEST_F(RoundRectTest, ANullPenFillsTheShapeAlone) {
    Draw(10, 10, 30, 30, 2, 2, false);
    // A null pen must leave no black pixel anywhere on the canvas.
    EXPECT_EQ(m_canvas.Count(kBlack), 0);
    EXPECT_EQ(m_canvas.At(20, 20), kRed);
    EXPECT_EQ(m_canvas.At(30, 20), kWhite);
    EXPECT_EQ(m_canvas.At(5, 5), kWhite);
}

}  // namespace
