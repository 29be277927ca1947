// A multi-colour gradient painted as solid bands: colour stops with their shares of the length, four
// directions, an offset that rotates the gradient, and the bands of any part of it.
#pragma once

#include <vector>

#include "platform/afx/dc.h"

struct GRADIENT_BAND {
    COLORREF colour;
    int width;  // pixels
};

class CGradient {
public:
    enum Direction { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };

    CGradient() = default;
    virtual ~CGradient() = default;

    // `count` COLORREFs follow; the stops share the length equally.
    void SetColours(int count, ...);
    void SetDirection(int direction) { m_direction = direction; }
    int GetDirection() const { return m_direction; }
    void SetLengthFactor(float factor) { m_lengthFactor = factor; }
    void SetPaletteSwitch(BOOL on) { m_paletteSwitch = on; }
    int GetColourCount() const { return static_cast<int>(m_colours.size()); }

    // Paints the bands of [start, start + length) (length -1: to the end) into the rectangle.
    virtual void Draw(CDC* dc, int left, int top, int right, int bottom, int start, int length, int offset);
    // The bands of [start, end) (end -1: the total) of the gradient rotated by `offset` pixels.
    virtual std::vector<GRADIENT_BAND> GetBands(int offset, int total, int start, int end, int maxSteps);
    virtual std::vector<GRADIENT_BAND> GetLinearBands(int total, int start, int end, int maxSteps);
    // The bands of [start, end] (end -1: length) of a blend from one colour to another.
    virtual std::vector<GRADIENT_BAND> InterpolateColours(COLORREF from, COLORREF to, int length, int start,
                                                          int end, int maxSteps);
    // The part of the rectangle between `from` and `to` along the direction (to -1: the whole extent).
    RECT GetBandRect(const RECT& area, int from, int to) const;

private:
    std::vector<COLORREF> m_colours;
    std::vector<double> m_percentages;
    BOOL m_paletteSwitch = FALSE;
    int m_direction = kLeftToRight;
    float m_lengthFactor = 1.0f;
};
