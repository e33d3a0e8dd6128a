#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "outside/interpret/TRectInterpret.h"

#include <cstdint>
#include <string>

/**
 * One sheet of a cadastral layout in the fathom grid: 4 000 by 4 000 fathoms (7585.936 m), divided into 20
 * sections, 4 columns by 5 rows numbered row by row from the north-west. It is named by its quadrant relative to the
 * layout's origin (VS, ZS, ZJ, VJ), its column in Roman numerals and its row, for example VS-II-12, and a section by
 * a further number, VS-II-12-5.
 *
 * Its corners are model coordinates: 1 north-west, 2 north-east, 3 south-east, 4 south-west in the grid; its extent
 * follows them only on Update. Its extent in the layout's own grid (metres east and north of the origin) is
 * computed from quadrant, column and row, with the base row of the layout code (33, 32 or 45).
 */
class TMap_SK : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMap_SK)

    /// One fathom in metres, and a sheet's side.
    static constexpr double kFathom = 1.896484;
    static constexpr double kSide = 4000 * kFathom;

    std::string GetName() const override;
    /// Reads "VS-II-12" or "VS-II-12-5" (blanks around each piece ignored); see the class comment.
    void SetName(const std::string& name) override;
    bool IsHit(const TCoordinate* coordinate, double tolerance) override;
    /// Inside the quadrilateral of the corners or on its boundary.
    bool IsHitByXY(double x, double y, double tolerance = 0) override;
    /// The extent becomes MinX = X4, MinY = Y3, MaxX = X2, MaxY = Y1.
    void Update() override;

    std::int32_t GetColumn() const { return m_column; }
    void SetColumn(std::int32_t column) { m_column = column; }
    std::int32_t GetQuadrant() const { return m_quadrant; }
    void SetQuadrant(std::int32_t quadrant) { m_quadrant = quadrant; }
    std::int32_t GetSection() const { return m_section; }
    void SetSection(std::int32_t section) { m_section = section; }
    std::int32_t GetRow() const { return m_row; }
    void SetRow(std::int32_t row) { m_row = row; }
    std::int32_t GetKladCode() const { return m_kladCode; }
    void SetKladCode(std::int32_t code) { m_kladCode = code; }

    double GetX1() const { return m_x1; }
    double GetY1() const { return m_y1; }
    double GetX2() const { return m_x2; }
    double GetY2() const { return m_y2; }
    double GetX3() const { return m_x3; }
    double GetY3() const { return m_y3; }
    double GetX4() const { return m_x4; }
    double GetY4() const { return m_y4; }
    void SetX1(double v) { m_x1 = v; }
    void SetY1(double v) { m_y1 = v; }
    void SetX2(double v) { m_x2 = v; }
    void SetY2(double v) { m_y2 = v; }
    void SetX3(double v) { m_x3 = v; }
    void SetY3(double v) { m_y3 = v; }
    void SetX4(double v) { m_x4 = v; }
    void SetY4(double v) { m_y4 = v; }
    /// Corner n (1 to 4) as a point.
    TDoubleCoord Corner(int n) const;
    void SetCorner(int n, const TDoubleCoord& point);

    /// "VS", "ZS", "ZJ", "VJ" for quadrants 1 to 4, "?" for any other.
    std::string GetQuadrantText() const;
    void SetQuadrantText(const std::string& text);
    /// The column as a Roman numeral, "?" for none.
    std::string GetColumnText() const;
    void SetColumnText(const std::string& text);
    /// The name, with "-" and the section when a section is set.
    std::string GetFullName() const;
    void SetFullName(const std::string& name) { SetName(name); }

    double GetMinXSK() const;
    double GetMaxXSK() const;
    double GetMinYSK() const;
    double GetMaxYSK() const;
    /// The base row of a layout code: 33 for 1, 32 for 2, 45 for any other.
    static int BaseRow(int kladCode);

    /// Takes the corners from a point list: 1 the highest vertex, 2 the eastmost, 3 the lowest, 4 the westmost
    /// (earlier vertices win ties), then Update. Anything but a point list, or one without vertices, is ignored.
    void SetByGeometry(TElement* geometry);

    /// The grid extent holds the point, bounds included.
    bool ContainsGridPoint(double x, double y) const;
    /// Sets and answers the section under a model point: 0 when the point lies east of the last column line or
    /// south of the last row line (the tests are strict).
    int ComputeSection(double x, double y);
    /// A new, unowned sheet for section a (1 to 20) of `sheet`, named like it; null for any other a.
    static TMap_SK* CreateSectionSheet(const TMap_SK& sheet, int a);

private:
    /// The minimum and maximum grid x of the sheet's column (as X and Y); zeros for an unknown quadrant.
    TDoubleCoord GridXRange() const;

    std::int32_t m_column = 0;
    std::int32_t m_quadrant = 0;
    std::int32_t m_section = 0;
    std::int32_t m_row = 0;
    double m_y1 = 0;
    double m_x4 = 0;
    double m_x1 = 0;
    double m_x3 = 0;
    double m_y2 = 0;
    double m_y3 = 0;
    double m_x2 = 0;
    double m_y4 = 0;
    std::int32_t m_kladCode = 0;
};

/**
 * A cadastral layout: quadrant groups (named by the quadrant text, `Index` the quadrant number) holding column groups
 * (named by the Roman numeral, `Index` the column) holding the sheets. After `Sort` the look-up by numbers takes
 * positions from the first member's number at each level, so the numbers must run without gaps.
 *
 * `ActualMap` caches the sheet found last: every find answers it while it still fits, or replaces it.
 */
class TMaps_SK : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMaps_SK)

    std::int32_t GetKladCode() const { return m_kladCode; }
    void SetKladCode(std::int32_t code) { m_kladCode = code; }
    TMap_SK* GetActualMap() const { return m_actualMap.Get(); }
    void SetActualMap(TMap_SK* sheet) { m_actualMap = sheet; }
    bool GetSections() const { return m_sections; }
    void SetSections(bool sections) { m_sections = sections; }
    double GetFindX() const { return m_findX; }
    void SetFindX(double x) { m_findX = x; }
    double GetFindY() const { return m_findY; }
    void SetFindY(double y) { m_findY = y; }

    // --- Published commands ---
    /// Files a sheet in its quadrant and column groups (made when missing) and gives it the layout's code.
    void SetNextMap(TElement* sheet);
    /// True sorts groups by `Index` and sheets by `Row`.
    void SetSort(bool sort);
    /// Updates every sheet, then the column and quadrant groups, then the layout.
    void SetUpdateAll(bool);
    void SetResetSections(bool reset);
    void SetFindMapName(const std::string& name);
    void SetFindMapXY(bool find);
    void SetFindMapXY_SK(bool find);

    TMap_SK* FindByNumbers(int quadrant, int column, int section, int row);
    TMap_SK* FindByName(const std::string& name);
    /// The sheet under a model point.
    TMap_SK* FindAtPoint(double x, double y);
    /// The sheet holding a point of the layout's grid.
    TMap_SK* FindMapForXY_SK(double x, double y);

private:
    std::int32_t m_kladCode = 0;
    kernel::Ref<TMap_SK> m_actualMap;
    bool m_sections = false;
    double m_findX = 0;
    double m_findY = 0;
};

/**
 * Draws cadastral layouts: the sheet found last filled red (unless `NoSelect`), and every visible sheet as its
 * outline in `Color`, with its section lines in `SectionsColor` when `ShowSections` is on.
 */
class TInterpretMap_SK : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretMap_SK)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    bool GetShowSections() const { return m_showSections; }
    void SetShowSections(bool show) { m_showSections = show; }
    bool GetNoSelect() const { return m_noSelect; }
    void SetNoSelect(bool noSelect) { m_noSelect = noSelect; }
    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    graphics::Color GetSectionsColor() const { return m_sectionsColor; }
    void SetSectionsColor(graphics::Color color) { m_sectionsColor = color; }

private:
    bool m_showSections = false;
    bool m_noSelect = false;
    graphics::Color m_color = 0;
    graphics::Color m_sectionsColor = 0;
};
