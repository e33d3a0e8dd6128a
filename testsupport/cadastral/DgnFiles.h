#pragma once

#include "exchange/cadastral/DgnElements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cadastraltest {

/**
 * Writes DGN V7 design files element by element from the published layout, for the tests and the fuzz seeds: the
 * element header (type, level, complex and deleted bits, words-to-follow, range), the display header and the
 * bodies of the type control block, lines, line strings, arcs, cells, texts and text nodes. Coordinates are given in
 * master units and stored in units of resolution.
 */
class DgnWriter
{
public:
    /// Units of resolution per master unit (stored as subunits per master × units per subunit).
    static constexpr int kSubunits = 10;
    static constexpr int kUnitsPerSubunit = 100;
    static constexpr double kUnits = kSubunits * kUnitsPerSubunit;

    /// `originX`, `originY`: the offset of every point of the drawing from what is stored (master units).
    explicit DgnWriter(bool threeD = false, double originX = 0, double originY = 0) : m_3d(threeD)
    {
        // 766 words to follow, as readers expect of a design file's first element.
        Bytes tcb(1536, 0);
        PutInt32(tcb, 1112, kSubunits);
        PutInt32(tcb, 1116, kUnitsPerSubunit);
        tcb[1214] = threeD ? 0x40 : 0;
        // Stored points lie relative to the global origin: a point of the drawing is the stored one less the
        // origin, so an origin of −offset shifts every point by +offset.
        PutDouble(tcb, 1240, -originX * kUnits);
        PutDouble(tcb, 1248, -originY * kUnits);
        PutDouble(tcb, 1256, 0);
        Add(9, 8, tcb);
    }

    using Bytes = std::vector<unsigned char>;

    /// The element of the type on the level with the body from byte 36 on; the header and display header are set.
    Bytes Element(int type, int level, const Bytes& body, bool complex = false, bool deleted = false,
                  int properties = 0, int color = 0) const
    {
        Bytes element(36, 0);
        element.insert(element.end(), body.begin(), body.end());
        if (element.size() % 2)
            element.push_back(0);
        element[0] = static_cast<unsigned char>(level | (complex ? 0x80 : 0));
        element[1] = static_cast<unsigned char>(type | (deleted ? 0x80 : 0));
        PutWord(element, 2, static_cast<std::uint16_t>((element.size() - 4) / 2));
        for (int i = 0; i < 6; ++i)
            PutRange(element, 4 + 4 * i, m_range[i]);
        PutWord(element, 32, static_cast<std::uint16_t>(properties));
        PutWord(element, 34, static_cast<std::uint16_t>(color << 8));
        return element;
    }
    /// Appends an element whose whole bytes are given (the header included, sizes as given).
    void AddRaw(const Bytes& element) { m_file.insert(m_file.end(), element.begin(), element.end()); }
    void Add(int type, int level, const Bytes& bodyFrom36, bool complex = false, bool deleted = false,
             int properties = 0, int color = 0)
    {
        if (type == 9)
        {
            // The type control block's fields count from the element's start.
            Bytes element(bodyFrom36);
            element[0] = static_cast<unsigned char>(level);
            element[1] = 9;
            PutWord(element, 2, static_cast<std::uint16_t>((element.size() - 4) / 2));
            AddRaw(element);
            return;
        }
        AddRaw(Element(type, level, bodyFrom36, complex, deleted, properties, color));
    }
    /// The range of the next elements (master units): low x, y, high x, y.
    void SetRange(double lowX, double lowY, double highX, double highY)
    {
        m_range[0] = lowX * kUnits;
        m_range[1] = lowY * kUnits;
        m_range[3] = highX * kUnits;
        m_range[4] = highY * kUnits;
    }

    void Line(int level, double x1, double y1, double x2, double y2, bool deleted = false)
    {
        Bytes body;
        Point(body, x1, y1);
        Point(body, x2, y2);
        Add(3, level, body, false, deleted);
    }
    void ComplexLineString(int level, const std::vector<std::pair<double, double>>& vertices)
    {
        Bytes body;
        AppendWord(body, static_cast<std::uint16_t>(vertices.size()));
        for (const auto& [x, y] : vertices)
            Point(body, x, y);
        Add(4, level, body, true);
    }
    void LineString(int level, const std::vector<std::pair<double, double>>& vertices, int type = 4,
                    int claimed = -1)
    {
        Bytes body;
        AppendWord(body, static_cast<std::uint16_t>(claimed >= 0 ? claimed : static_cast<int>(vertices.size())));
        for (const auto& [x, y] : vertices)
            Point(body, x, y);
        Add(type, level, body);
    }
    /// An arc: angles in degrees, axes and centre in master units.
    void Arc(int level, double startDegrees, double sweepDegrees, double primary, double secondary,
             double rotationDegrees, double cx, double cy)
    {
        Bytes body;
        AppendInt32(body, static_cast<std::int32_t>(startDegrees * 360000));
        const auto sweep = static_cast<std::uint32_t>(std::fabs(sweepDegrees) * 360000);
        AppendInt32(body, static_cast<std::int32_t>(sweep | (sweepDegrees < 0 ? 0x80000000u : 0)));
        AppendDouble(body, primary * kUnits);
        AppendDouble(body, secondary * kUnits);
        if (m_3d)
        {
            for (int i = 0; i < 4; ++i)
                AppendInt32(body, 0);
            AppendDouble(body, cx * kUnits);
            AppendDouble(body, cy * kUnits);
            AppendDouble(body, 0);
        }
        else
        {
            AppendInt32(body, static_cast<std::int32_t>(rotationDegrees * 360000));
            AppendDouble(body, cx * kUnits);
            AppendDouble(body, cy * kUnits);
        }
        Add(16, level, body);
    }
    /// An ellipse (type 15): axes and centre in master units, rotation in degrees.
    void Ellipse(int level, double primary, double secondary, double rotationDegrees, double cx, double cy)
    {
        Bytes body;
        AppendDouble(body, primary * kUnits);
        AppendDouble(body, secondary * kUnits);
        if (m_3d)
        {
            for (int i = 0; i < 4; ++i)
                AppendInt32(body, 0);
            AppendDouble(body, cx * kUnits);
            AppendDouble(body, cy * kUnits);
            AppendDouble(body, 0);
        }
        else
        {
            AppendInt32(body, static_cast<std::int32_t>(rotationDegrees * 360000));
            AppendDouble(body, cx * kUnits);
            AppendDouble(body, cy * kUnits);
        }
        Add(15, level, body);
    }
    /// The header of a complex chain (12) or shape (14) of `components` elements, which the caller adds next with
    /// their complex bit set (`LineString(..., complex)`).
    void ComplexHeader(int level, int type, int components)
    {
        Bytes body;
        AppendWord(body, 0); // the words of the components, which no reader here needs
        AppendWord(body, static_cast<std::uint16_t>(components));
        Add(type, level, body);
    }
    /// A cell header with a Radix-50 name (three characters a word) and its origin.
    void Cell(int level, std::uint16_t nameWord1, std::uint16_t nameWord2, double x, double y)
    {
        const std::size_t originAt = m_3d ? 76 : 48; // bytes 112 and 84 of the element
        Bytes body(originAt, 0);
        PutWord(body, 2, nameWord1);
        PutWord(body, 4, nameWord2);
        Point(body, x, y);
        Add(2, level, body);
    }
    /// A text (Windows-1250 bytes) with its origin, font, height multiplier and rotation in degrees.
    void Text(int level, const std::string& bytes, double x, double y, int font = 1, std::int32_t height = 2000,
              double rotationDegrees = 0, bool complex = false)
    {
        Bytes body;
        body.push_back(static_cast<unsigned char>(font));
        body.push_back(0);
        AppendInt32(body, height);
        AppendInt32(body, height);
        if (m_3d)
        {
            for (int i = 0; i < 4; ++i)
                AppendInt32(body, 0);
            Point(body, x, y);
        }
        else
        {
            AppendInt32(body, static_cast<std::int32_t>(rotationDegrees * 360000));
            Point(body, x, y);
        }
        body.push_back(static_cast<unsigned char>(bytes.size()));
        body.push_back(0);
        body.insert(body.end(), bytes.begin(), bytes.end());
        Add(17, level, body, complex);
    }
    /// A text node (2-D) that the following complex texts extend.
    void TextNode(int level, double x, double y, int font = 1, std::int32_t height = 2000)
    {
        Bytes body(42, 0);
        body[8] = static_cast<unsigned char>(font);
        PutInt32(body, 14, height);
        PutInt32(body, 18, height);
        PutInt32(body, 22, 0);
        Bytes origin;
        Point(origin, x, y);
        std::copy(origin.begin(), origin.end(), body.begin() + 26);
        Add(7, level, body);
    }

    /// The file with its end marker.
    std::string Data() const { return std::string(m_file.begin(), m_file.end()) + std::string("\xFF\xFF", 2); }

private:
    void Point(Bytes& body, double x, double y) const
    {
        AppendInt32(body, static_cast<std::int32_t>(std::lround(x * kUnits)));
        AppendInt32(body, static_cast<std::int32_t>(std::lround(y * kUnits)));
        if (m_3d)
            AppendInt32(body, 0);
    }
    static void PutWord(Bytes& bytes, std::size_t at, std::uint16_t word)
    {
        bytes[at] = static_cast<unsigned char>(word & 0xFF);
        bytes[at + 1] = static_cast<unsigned char>(word >> 8);
    }
    static void PutInt32(Bytes& bytes, std::size_t at, std::int32_t value)
    {
        const auto raw = static_cast<std::uint32_t>(value);
        PutWord(bytes, at, static_cast<std::uint16_t>(raw >> 16));
        PutWord(bytes, at + 2, static_cast<std::uint16_t>(raw & 0xFFFF));
    }
    static void PutRange(Bytes& bytes, std::size_t at, double units)
    {
        PutInt32(bytes, at, static_cast<std::int32_t>(static_cast<std::uint32_t>(std::llround(units) + 2147483648LL)));
    }
    static void PutDouble(Bytes& bytes, std::size_t at, double value)
    {
        cadastral::IeeeToVax(value, bytes.data() + at);
    }
    static void AppendWord(Bytes& bytes, std::uint16_t word)
    {
        bytes.resize(bytes.size() + 2);
        PutWord(bytes, bytes.size() - 2, word);
    }
    static void AppendInt32(Bytes& bytes, std::int32_t value)
    {
        bytes.resize(bytes.size() + 4);
        PutInt32(bytes, bytes.size() - 4, value);
    }
    static void AppendDouble(Bytes& bytes, double value)
    {
        bytes.resize(bytes.size() + 8);
        PutDouble(bytes, bytes.size() - 8, value);
    }

    bool m_3d;
    double m_range[6] = {0, 0, 0, 0, 0, 0};
    Bytes m_file;
};

} // namespace cadastraltest
