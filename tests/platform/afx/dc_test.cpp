// The drawing classes: typed selections with the replaced objects handed back, the DC's own objects
// selected back before it is released, and drawing through the wrappers.
#include <gtest/gtest.h>

#include "platform/afx/afx.h"

namespace {

// Releases its DC the way the window DCs do, so the test can look at the DC afterwards.
class CReleasingDC : public CDC {
public:
    explicit CReleasingDC(HDC dc) { OwnDc(dc); }
    HDC Release() {
        RestoreOriginalObjects();
        return Detach();
    }
};

TEST(DcTest, OwnedDcGetsItsOriginalObjectsBack) {
    HDC raw = ::CreateCompatibleDC(nullptr);
    HGDIOBJ originalBitmap = ::GetCurrentObject(raw, OBJ_BITMAP);
    HGDIOBJ originalFont = ::GetCurrentObject(raw, OBJ_FONT);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(4, 4, 1, 32, nullptr));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    {
        CReleasingDC dc(raw);
        CBitmap* oldBitmap = dc.SelectObject(&bitmap);
        ASSERT_NE(oldBitmap, nullptr);
        EXPECT_EQ(oldBitmap->m_hObject, originalBitmap);
        CFont* oldFont = dc.SelectObject(&font);
        ASSERT_NE(oldFont, nullptr);
        // Selecting twice keeps the first original.
        CPen other(PS_SOLID, 1, RGB(9, 9, 9));
        dc.SelectObject(&pen);
        dc.SelectObject(&other);
        EXPECT_EQ(dc.GetCurrentBitmap(), &bitmap);
        EXPECT_EQ(dc.Release(), raw);
    }
    EXPECT_EQ(::GetCurrentObject(raw, OBJ_BITMAP), originalBitmap);
    EXPECT_EQ(::GetCurrentObject(raw, OBJ_FONT), originalFont);
    // The bitmap is free to go into another DC.
    CDC second;
    ASSERT_TRUE(second.CreateCompatibleDC(nullptr));
    EXPECT_NE(second.SelectObject(&bitmap), nullptr);
    ::DeleteDC(raw);
    AfxDeleteTempMaps();
}

TEST(DcTest, ObjectsFromHandlesAreTypedAndPermanentWhenAttached) {
    CBrush brush(RGB(10, 20, 30));
    EXPECT_EQ(CBrush::FromHandle(brush), &brush);
    EXPECT_EQ(CGdiObject::FromHandle(brush.m_hObject), &brush);
    HBRUSH raw = ::CreateSolidBrush(RGB(1, 1, 1));
    CGdiObject* temp = CGdiObject::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_NE(dynamic_cast<CBrush*>(temp), nullptr);
    EXPECT_GE(AfxTempDrawingObjectCount(), 1u);
    AfxDeleteTempMaps();
    EXPECT_EQ(AfxTempDrawingObjectCount(), 0u);
    // The temporary object did not delete the brush.
    LOGBRUSH lb{};
    EXPECT_EQ(::GetObject(raw, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(1, 1, 1));
    ::DeleteObject(raw);
    // Deleting a wrapper frees its handle and its map entry.
    HGDIOBJ handle = brush.m_hObject;
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_EQ(::GetObjectType(handle), 0u);
}

TEST(DcTest, DrawingThroughTheWrappers) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    CClientDC screen(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    EXPECT_EQ(bitmap.GetSize(), CSize(8, 8));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(CRect(0, 0, 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 0, 0));
    dc.Draw3dRect(CRect(1, 1, 7, 7), RGB(0, 255, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(5, 1), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(6, 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(1, 6), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    int saved = dc.SaveDC();
    dc.IntersectClipRect(0, 0, 2, 2);
    dc.FillSolidRect(CRect(0, 0, 8, 8), RGB(0, 0, 0));
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
    CPoint old = dc.SetViewportOrg(2, 3);
    EXPECT_EQ(old, CPoint(0, 0));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(2, 3));
    dc.SetViewportOrg(0, 0);
    // A sunken edge: shadow on the top-left corner pixel, highlight on the bottom-right one.
    CRect edge(0, 0, 8, 8);
    EXPECT_TRUE(dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(edge, CRect(2, 2, 6, 6));
    EXPECT_EQ(dc.GetPixel(0, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(7, 7), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CSize extent = dc.GetTextExtent(CString("宋体"));
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
}

}  // namespace
