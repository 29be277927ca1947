/*
 * Checks the arithmetic of CRect, CPoint and CSize on small integer values, with no window or
 * device context. One rectangle, r, is the fixed input for most of the rectangle checks, while m
 * is a copy changed step by step, so each expectation on m depends on the calls before it.
 */
#include "platform/afx/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryTest, RectOperations) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    // The left and top edges belong to the rectangle, the right and bottom edges do not, so x =
    // 110 is outside.
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    CRect i;
    EXPECT_TRUE(i.IntersectRect(&r, CRect(100, 60, 200, 200)));
    EXPECT_EQ(i, CRect(100, 60, 110, 70));
    // Without overlap the result is reset to all zeros, so the earlier intersection does not
    // linger in i.
    EXPECT_FALSE(i.IntersectRect(&r, CRect(200, 200, 300, 300)));
    EXPECT_TRUE(i.IsRectNull());
    CRect u;
    // An empty rectangle adds nothing to a union, even though its corner at the origin lies
    // outside r.
    EXPECT_TRUE(u.UnionRect(&r, CRect(0, 0, 0, 0)));
    EXPECT_EQ(u, r);
    EXPECT_EQ(r | CRect(0, 0, 5, 5), CRect(0, 0, 110, 70));
    EXPECT_EQ(r & CRect(0, 0, 15, 25), CRect(10, 20, 15, 25));
    CRect m = r;
    m.OffsetRect(-10, -20);
    EXPECT_EQ(m, CRect(0, 0, 100, 50));
    m.InflateRect(1, 2);
    EXPECT_EQ(m, CRect(-1, -2, 101, 52));
    // Each side moves by its own amount: 101 - 3 = 98 on the right and 52 - 4 = 48 at the bottom.
    m.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(m, CRect(0, 0, 98, 48));
    m.MoveToXY(5, 6);
    EXPECT_EQ(m, CRect(5, 6, 103, 54));
    EXPECT_EQ(r + CPoint(1, 1), CRect(11, 21, 111, 71));
    EXPECT_EQ(r - CSize(10, 20), CRect(0, 0, 100, 50));
    CRect n(5, 5, 1, 1);
    EXPECT_TRUE(n.IsRectEmpty());
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(1, 1, 5, 5));
    CRect s;
    // The removed part spans the full width, so what remains, from y = 4 down, is still one
    // rectangle.
    EXPECT_TRUE(s.SubtractRect(CRect(0, 0, 10, 10), CRect(0, 0, 10, 4)));
    EXPECT_EQ(s, CRect(0, 4, 10, 10));
    // A hole in the middle leaves the rectangle whole.
    EXPECT_TRUE(s.SubtractRect(CRect(0, 0, 10, 10), CRect(2, 2, 4, 4)));
    EXPECT_EQ(s, CRect(0, 0, 10, 10));
}

TEST(GeometryTest, PointAndSize) {
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    EXPECT_EQ(p - CPoint(1, 2), CSize(3, 3));
    EXPECT_EQ(-p, CPoint(-4, -5));
    // Packed mouse coordinates are signed 16-bit halves.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(0xFFFE0005)), CPoint(5, -2));
    CSize s(2, 3);
    EXPECT_EQ(s + CSize(1, 1), CSize(3, 4));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

}  // namespace
