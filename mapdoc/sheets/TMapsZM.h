#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"
#include "mapdoc/sheets/TMapSpace.h"
#include "outside/interpret/TInterpret.h"

#include <array>
#include <cstdint>
#include <string>

/**
 * The base-map sheet system. Its 1:200 000 sheets have their corners on a fixed grid of points that is not
 * parallel to the S-JTSK axes, so every sheet is a general quadrilateral. A 1:200 000 sheet is quartered into
 * 1:100 000 sheets, those into 1:50 000 sheets and those into 1:25 000 sheets; a 1:50 000 sheet is also divided
 * five by five into 25 sheets of 1:10 000.
 *
 * It keeps the current sheet number of each level (`Map200` … `Map10`, 0 when not set) and that sheet's corners,
 * P1 north-west, P2 north-east, P3 south-west, P4 south-east, in model coordinates. Setting a level computes its
 * corners from the level above as it stands at that moment; the levels below keep their numbers and corners until
 * set again. An invalid number never raises: the level becomes 0 and its corners stay. Sheet 16 of 1:200 000 is
 * not a valid number: its north-east corner would be a grid point the table lacks.
 *
 * Its extent, set at creation, is the union of the corners of all valid 1:200 000 sheets.
 */
class TMapsZM : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMapsZM)

    /// The four corners of a sheet: P1 north-west, P2 north-east, P3 south-west, P4 south-east.
    using Corners = std::array<TDoubleCoord, 4>;

    void Create() override;

    /// The model point of grid point `index` (10 × row + column); false for an index the table lacks.
    static bool GridPointOf(int index, TDoubleCoord& point);
    /// Whether n numbers a 1:200 000 sheet.
    static bool IsValidMap200(int n);
    /// The corners of 1:200 000 sheet n in model coordinates; zeros for an invalid number.
    static Corners CornersOf200(int n);
    /// Quarter q (1 north-west … 4 south-east) of a sheet.
    static Corners Quarter(const Corners& sheet, int q);
    /// Sheet a (1 … 25, row by row from the north-west) of the five-by-five division.
    static Corners FifthDivision(const Corners& sheet, int a);

    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    double GetPenWidth() const { return m_penWidth; }
    void SetPenWidth(double width) { m_penWidth = width; }
    graphics::PenStyle GetPenStyle() const { return m_penStyle; }
    void SetPenStyle(graphics::PenStyle style) { m_penStyle = style; }
    std::int32_t GetScale() const { return m_scale; }
    void SetScale(std::int32_t scale) { m_scale = scale; }

    std::int32_t GetMap200() const { return m_map200; }
    std::int32_t GetMap100() const { return m_map100; }
    std::int32_t GetMap50() const { return m_map50; }
    std::int32_t GetMap25() const { return m_map25; }
    std::int32_t GetMap10() const { return m_map10; }
    void SetMap200(std::int32_t n);
    void SetMap100(std::int32_t q);
    void SetMap50(std::int32_t q);
    void SetMap25(std::int32_t q);
    void SetMap10(std::int32_t a);

    const Corners& Corners200() const { return m_corners200; }
    const Corners& Corners100() const { return m_corners100; }
    const Corners& Corners50() const { return m_corners50; }
    const Corners& Corners25() const { return m_corners25; }
    const Corners& Corners10() const { return m_corners10; }
    /// The corners of the current sheet of `Scale`: 10 000, 25 000, 100 000, 200 000, else the 1:50 000 ones.
    const Corners& CurrentCorners() const;

    double GetZMCenterX() const;
    double GetZMCenterY() const;
    /// The direction of the current sheet's bottom edge, P3 to P4, in radians within 0 to 2π.
    double GetAngle() const;
    /// "12", "12-3", "12-34", "12-342", "12-34-05" as the scale asks; empty without a valid 1:200 000 sheet.
    std::string GetMapName() const;
    /// Reads the name of a 1:10 000 sheet ("12-34-05"); a piece that is no number shows "Špatné jméno mapy ZM: "
    /// with the name and leaves the numbers set before it.
    void SetMapName(const std::string& name);

private:
    graphics::Color m_color = graphics::clBlack;
    double m_penWidth = 0;
    graphics::PenStyle m_penStyle = graphics::PenStyle::psSolid;
    std::int32_t m_scale = 200000;
    std::int32_t m_map200 = 0;
    std::int32_t m_map100 = 0;
    std::int32_t m_map50 = 0;
    std::int32_t m_map25 = 0;
    std::int32_t m_map10 = 0;
    Corners m_corners200{};
    Corners m_corners100{};
    Corners m_corners50{};
    Corners m_corners25{};
    Corners m_corners10{};
};

/**
 * Draws the sheet lines of a base-map sheet system down to its `Scale`, each level only while the view's scale
 * denominator is small enough: 1:200 000 up to 1:8 000 000, 1:100 000 below 1:4 000 000, 1:50 000 below
 * 1:2 000 000, 1:25 000 below 1:1 000 000 and 1:10 000 below 1:400 000. Only sheets whose corners' bounding box
 * touches the visible rectangle are drawn. Drawing leaves `Map200` at the last sheet and the smaller levels at 0.
 */
class TInterpretZM : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretZM)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    void DoIt() override;
    void Process(TElement* element) override;

private:
    bool IsVisible(const TMapsZM::Corners& corners) const;
    void DrawSheet(const TMapsZM::Corners& corners);

    TDoubleRect m_visible{};
};

/**
 * A map space whose scale and rotation follow the base-map sheet system it holds as its child "ZM" (found without
 * regard to case, or created). Writing `Scale` stores the value taken to the nearest whole number, halves to even;
 * while a stream is read it is ignored (the sheet system carries its scale itself).
 */
class TZMSpace : public TMapSpace
{
public:
    QUORDA_ELEMENT_CLASS(TZMSpace)

    double GetScale() override;
    void SetScale(double scale) override;
    double GetAngle();
    /// Writing the angle has no effect: it follows the sheet.
    void SetAngle(double) {}
    double GetRAngle();

    TMapsZM* GetMapsZM();

private:
    kernel::Ref<TMapsZM> m_maps;
};
