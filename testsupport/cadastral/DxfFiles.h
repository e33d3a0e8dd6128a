/*
 * Builds the text of an ASCII DXF drawing in memory as a run of group codes and values. The
 * drawing methods all end in Pair, which appends to one string stream and returns the writer, so
 * calls chain and the drawing keeps their order. Nesting is left to the caller, who closes each
 * section and block before taking the text with Finished, or with Data when no end marker is
 * wanted.
 */
#pragma once

#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace cadastraltest {

/// Writes small ASCII DXF drawings pair by pair: sections, tables, blocks and the entities the import reads.
class DxfWriter
{
public:
    // The value goes out as it stands. A line break inside it would shift every later pair,
    // because a DXF reader takes lines alternately as code and value.
    DxfWriter& Pair(int code, const std::string& value)
    {
        m_out << code << "\r\n" << value << "\r\n";
        return *this;
    }
    DxfWriter& Pair(int code, double value)
    {
        std::ostringstream number;
        // Seventeen significant digits bring any double back unchanged: 0.1 is written as
        // 0.10000000000000001, while 100.0 becomes plain 100.
        number.precision(17);
        number << value;
        return Pair(code, number.str());
    }
    DxfWriter& Section(const std::string& name) { return Pair(0, "SECTION").Pair(2, name); }
    DxfWriter& EndSection() { return Pair(0, "ENDSEC"); }
    DxfWriter& Header(const std::string& codePage)
    {
        return Section("HEADER").Pair(9, "$ACADVER").Pair(1, "AC1009").Pair(9, "$DWGCODEPAGE").Pair(3, codePage).EndSection();
    }
    DxfWriter& Line(double x1, double y1, double x2, double y2, const std::string& entity = "LINE")
    {
        return Pair(0, entity).Pair(8, "0").Pair(10, x1).Pair(20, y1).Pair(30, 0.0).Pair(11, x2).Pair(21, y2).Pair(31, 0.0);
    }
    DxfWriter& Polyline(const std::vector<std::pair<double, double>>& vertices, bool closed)
    {
        // Code 66 announces the VERTEX entities, which run until SEQEND. Closing is only a flag in
        // code 70, so a triangle takes three vertices, without repeating the first.
        Pair(0, "POLYLINE").Pair(8, "0").Pair(66, "1").Pair(70, closed ? "1" : "0");
        for (const auto& [x, y] : vertices)
            Pair(0, "VERTEX").Pair(8, "0").Pair(10, x).Pair(20, y).Pair(30, 0.0);
        return Pair(0, "SEQEND").Pair(8, "0");
    }
    /// A light-weight polyline; each vertex with the bulge of the segment leaving it.
    DxfWriter& LwPolyline(const std::vector<std::tuple<double, double, double>>& vertices, bool closed)
    {
        Pair(0, "LWPOLYLINE").Pair(8, "0").Pair(100, "AcDbPolyline");
        Pair(90, std::to_string(vertices.size())).Pair(70, closed ? "1" : "0");
        for (const auto& [x, y, bulge] : vertices)
        {
            Pair(10, x).Pair(20, y);
            // A segment without code 42 is straight, so a zero bulge can be left out. A bulge is
            // the tangent of a quarter of the arc's angle: 1 makes a half circle.
            if (bulge != 0)
                Pair(42, bulge);
        }
        return *this;
    }
    /// A POLYLINE whose vertices carry bulges.
    DxfWriter& BulgedPolyline(const std::vector<std::tuple<double, double, double>>& vertices, bool closed)
    {
        Pair(0, "POLYLINE").Pair(8, "0").Pair(66, "1").Pair(10, 0.0).Pair(20, 0.0).Pair(30, 0.0).Pair(70, closed ? "1" : "0");
        for (const auto& [x, y, bulge] : vertices)
            Pair(0, "VERTEX").Pair(8, "0").Pair(10, x).Pair(20, y).Pair(30, 0.0).Pair(42, bulge);
        return Pair(0, "SEQEND").Pair(8, "0");
    }
    DxfWriter& Point(double x, double y) { return Pair(0, "POINT").Pair(8, "0").Pair(10, x).Pair(20, y).Pair(30, 0.0); }
    DxfWriter& Text(double x, double y, double height, double angle, const std::string& text)
    {
        return Pair(0, "TEXT").Pair(8, "0").Pair(10, x).Pair(20, y).Pair(30, 0.0).Pair(40, height).Pair(1, text).Pair(50, angle);
    }
    DxfWriter& MText(double x, double y, double height, double angle, const std::string& text)
    {
        return Pair(0, "MTEXT").Pair(8, "0").Pair(10, x).Pair(20, y).Pair(30, 0.0).Pair(40, height).Pair(50, angle).Pair(1, text);
    }
    DxfWriter& Arc(double cx, double cy, double r, double start, double end, const std::string& handle = "A1")
    {
        // DXF arcs run counter-clockwise in degrees, so 270 to 90 passes through 0.
        return Pair(0, "ARC").Pair(5, handle).Pair(8, "0").Pair(10, cx).Pair(20, cy).Pair(30, 0.0).Pair(40, r).Pair(50, start).Pair(51, end);
    }
    DxfWriter& Circle(double cx, double cy, double r, const std::string& handle = "C1")
    {
        return Pair(0, "CIRCLE").Pair(5, handle).Pair(8, "0").Pair(10, cx).Pair(20, cy).Pair(30, 0.0).Pair(40, r);
    }
    DxfWriter& Insert(const std::string& block, double x, double y, double sx = 1, double sy = 1, double rotation = 0)
    {
        return Pair(0, "INSERT").Pair(8, "0").Pair(2, block).Pair(10, x).Pair(20, y).Pair(30, 0.0).Pair(41, sx).Pair(42, sy).Pair(50, rotation);
    }
    DxfWriter& Block(const std::string& name, double baseX, double baseY)
    {
        // The base point is what lands on the position given to Insert: with base (10, 0), an
        // unscaled insert at (100, 50) puts the block's point (12, 0) at (102, 50).
        return Pair(0, "BLOCK").Pair(8, "0").Pair(2, name).Pair(70, "0").Pair(10, baseX).Pair(20, baseY).Pair(30, 0.0).Pair(3, name);
    }
    DxfWriter& EndBlock() { return Pair(0, "ENDBLK").Pair(8, "0"); }
    std::string Data() const { return m_out.str(); }
    // The end marker goes only into the returned copy, so the writer can still be extended
    // afterwards.
    std::string Finished() const { return m_out.str() + "0\r\nEOF\r\n"; }

private:
    std::ostringstream m_out;
};

} // namespace cadastraltest
