#include "graphics/span_renderer.h"

#include <gtest/gtest.h>

#include "graphics/hidden_lines.h"
#include "graphics/pixel_surface.h"

namespace velda {
namespace {

TEST(SpanRenderer, EdgeCoversTheScanlinesBelowItsUpperEnd)
{
    SpanRenderer spans(10, 10);
    spans.addEdge(0, 2.0, 0, 5.0, 0);
    ASSERT_EQ(spans.edges().size(), 1u);
    EXPECT_EQ(spans.edges()[0].first, 3);
    EXPECT_NEAR(spans.edges()[0].lastY, 5.00001, 1e-9);  // scanlines 3, 4 and 5
    spans.addEdge(0, 2.0, 0, 2.9, 0);
    EXPECT_EQ(spans.edges().size(), 1u);  // crosses no scanline
    spans.addEdge(0, 5.0, 0, 2.0, 0);
    EXPECT_TRUE(spans.edges()[1].opens);
    EXPECT_FALSE(spans.edges()[0].opens);
}

DrawItem flatItem(double depth)
{
    DrawItem d;
    d.c = depth;
    d.dmin = float(depth - 0.1);
    d.dmax = float(depth + 0.1);
    return d;
}

void addRect(SpanRenderer& spans, const DrawItem* item, Colour c, double x0, double y0, double x1, double y1)
{
    const int32_t p = spans.addPolygon(item, c);
    // Corners in the order of a face seen from the front: the left edge runs upwards.
    spans.addEdge(x0, y1, x0, y0, p);
    spans.addEdge(x0, y0, x1, y0, p);
    spans.addEdge(x1, y0, x1, y1, p);
    spans.addEdge(x1, y1, x0, y1, p);
}

TEST(SpanRenderer, NearerPolygonWinsAndWhiteIsNotDrawn)
{
    PixelSurface s(20, 10);
    s.fillRect({0, 0, 20, 10}, 0x808080);
    SpanRenderer spans(20, 10);
    const DrawItem far = flatItem(0.8), near = flatItem(0.2), white = flatItem(0.1);
    addRect(spans, &far, 0x0000FF, 2.5, 1.5, 12.5, 8.5);
    addRect(spans, &near, 0x00FF00, 8.5, 3.5, 16.5, 6.5);
    addRect(spans, &white, kWhite, 0.5, 7.5, 4.5, 9.5);
    spans.render(s, Interruption{});
    EXPECT_EQ(s.pixel(5, 5), Colour(0x0000FF));
    EXPECT_EQ(s.pixel(10, 5), Colour(0x00FF00));  // overlap: the nearer one
    EXPECT_EQ(s.pixel(15, 5), Colour(0x00FF00));
    EXPECT_EQ(s.pixel(1, 5), Colour(0x808080));  // outside every polygon
    EXPECT_EQ(s.pixel(1, 8), Colour(0x808080));  // white polygon shows the background
    // An opening edge at x = 2.5 starts the polygon at column 3, a closing one at 12.5 ends it at 12.
    EXPECT_EQ(s.pixel(2, 2), Colour(0x808080));
    EXPECT_EQ(s.pixel(3, 2), Colour(0x0000FF));
    EXPECT_EQ(s.pixel(12, 2), Colour(0x0000FF));
    EXPECT_EQ(s.pixel(13, 2), Colour(0x808080));
    // Scanlines y with y0 < y ≤ y1: rows 2..8.
    EXPECT_EQ(s.pixel(5, 1), Colour(0x808080));
    EXPECT_EQ(s.pixel(5, 8), Colour(0x0000FF));
    EXPECT_EQ(s.pixel(5, 9), Colour(0x808080));
}

TEST(SpanRenderer, PolygonThatClosesBeforeItOpensCoversNothing)
{
    // A sliver wound the wrong way: on its scanline the closing edge lies left of the opening one.
    PixelSurface s(20, 4);
    SpanRenderer spans(20, 4);
    const DrawItem item = flatItem(0.5);
    const int32_t p = spans.addPolygon(&item, 0x0000FF);
    spans.addEdge(5, 0.5, 5.2, 1.5, p);  // downwards: closes, at x ≈ 5.1
    spans.addEdge(6.2, 1.5, 6, 0.5, p);  // upwards: opens, at x ≈ 6.1
    spans.render(s, Interruption{});
    for (int x = 0; x < 20; ++x) EXPECT_EQ(s.pixel(x, 1), kWhite) << x;
}

TEST(SpanRenderer, VertexJustAboveAScanlineEndsItsEdgesThere)
{
    // The bottom vertices of a band triangle at 383.99999 and 384.000001: in single precision the
    // first would count as 384 and leave the triangle open up to the right edge on that row.
    PixelSurface s(40, 390);
    SpanRenderer spans(40, 390);
    const DrawItem item = flatItem(0.5);
    const int32_t p = spans.addPolygon(&item, 0x0000FF);
    const double ax = 10, ay = 378.5, bx = 20, by = 384.000001, cx = 12, cy = 383.99999;
    spans.addEdge(ax, ay, cx, cy, p);
    spans.addEdge(cx, cy, bx, by, p);
    spans.addEdge(bx, by, ax, ay, p);
    EXPECT_LT(spans.edges()[0].lastY, 384.0);  // the edge A–C ends above scanline 384
    spans.render(s, Interruption{});
    for (int x = 21; x < 40; ++x) EXPECT_EQ(s.pixel(x, 384), kWhite) << x;
}

TEST(ClipParameter, Rules)
{
    double t0 = 0, t1 = 1;
    EXPECT_TRUE(clipParameter(-1, 0.5, t0, t1));  // q ≥ 0 keeps
    EXPECT_EQ(t0, 0);
    EXPECT_TRUE(clipParameter(-2, -1, t0, t1));  // r = 0.5
    EXPECT_DOUBLE_EQ(t0, 0.5);
    EXPECT_TRUE(clipParameter(4, 3, t0, t1));  // r = 0.75
    EXPECT_DOUBLE_EQ(t1, 0.75);
    EXPECT_FALSE(clipParameter(1, -1, t0, t1));
    t0 = 0, t1 = 1;
    EXPECT_FALSE(clipParameter(0, -1, t0, t1));
    EXPECT_TRUE(clipParameter(0, 1, t0, t1));
}

}  // namespace
}  // namespace velda
