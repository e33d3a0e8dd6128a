#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TEntity;
class TPolyLineElement;
class TRectEntity;
class TtmpText;

namespace cadastral {
class DgnElement;
}

/**
 * Reads a MicroStation design file (DGN version 7) into 64 level entities "Level 0" … "Level 63" (empty ones
 * removed) under `Levels`, a rectangle entity named by the file: lines, line strings, shapes, curves, arcs and
 * ellipses (closed, at the arc step) become Dunel lines, the components of a complex chain one line and those of a
 * complex shape one closed line on the header's level, cells Dunel points, texts Dunel texts or, with `AsTMPText`,
 * temporary texts (a text node and its complex texts give one text of several lines). Texts are decoded from
 * Windows-1250, as the offices' files hold them. Graphic elements of other types are counted by type in one
 * warning.
 *
 * Coordinates are stored in units of resolution relative to the type control block's global origin: a point in
 * master units is the stored value divided by the units per master unit, less the global origin (so other readers,
 * GDAL's among them, place the drawing alike).
 *
 * Every count and length taken from an element is checked against the element's size and the file's end: a broken
 * element shows "Chyba importu: " + its type's name + "   " + its position and the run goes on, answering `Error` 2
 * (the drawing is not read whole); a file shorter than one element's header answers `Error` 1. A point beyond 10^8
 * becomes (0, 0, 0), and one protocol line names the elements that had such points. A file that cannot be read
 * raises to the caller.
 */
class TDGNImport : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDGNImport)

    void DoIt() override;

    /// The levels (created on first read); the tool's output.
    TRectEntity* GetLevels();
    /// Hands the levels to the caller, who owns them from now on; null before a run.
    TRectEntity* TakeLevels();

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    bool GetAsTMPText() const { return m_asTmpText; }
    void SetAsTMPText(bool flag) { m_asTmpText = flag; }
    std::int32_t GetTMPTextColor() const { return m_tmpTextColor; }
    void SetTMPTextColor(std::int32_t color) { m_tmpTextColor = color; }
    TEntity* GetTextStyles() const { return m_textStyles.Get(); }
    void SetTextStyles(TEntity* styles) { m_textStyles = styles; }
    /// The lines the last run made of whole ellipses and circles, which drawings use as symbols, not as borders (a
    /// line freed since reads as none).
    const std::vector<kernel::Ref<TElement>>& GetEllipseLines() const { return m_ellipseLines; }

private:
    struct Point
    {
        double x = 0;
        double y = 0;
        double z = 0;
    };

    void ReadElement(const cadastral::DgnElement& element);
    void ReadTypeControlBlock(const cadastral::DgnElement& element);
    void ReadCell(const cadastral::DgnElement& element);
    void ReadLine(const cadastral::DgnElement& element);
    void ReadLineString(const cadastral::DgnElement& element);
    void ReadArc(const cadastral::DgnElement& element);
    void ReadEllipse(const cadastral::DgnElement& element);
    /// A complex chain (12) or shape (14) header: its components that follow become one line of its own.
    void StartChain(const cadastral::DgnElement& element);
    /// Takes the polyline of a component of the open chain; false when there is no chain to take it.
    bool JoinChain(const cadastral::DgnElement& element, const TPolyLineElement& polyline);
    /// Adds the joined line of the open chain to the chain header's level and closes the chain.
    void FinishChain();
    /// A Dunel line of the element's attributes holding the polyline, added to the current level; answers it, or
    /// null when an open chain took the polyline.
    TElement* AddLine(const cadastral::DgnElement& element, TPolyLineElement* polyline, int presnost);
    void ReadText(const cadastral::DgnElement& element);
    void ReadTextNode(const cadastral::DgnElement& element);
    /// Gives the last text the lines its components added (once, however many there were).
    void FlushText();
    /// The point of integers at `at` in master units plus the global origin, checked.
    Point PointAt(const cadastral::DgnElement& element, std::size_t at);
    /// Sets a point beyond 10^8 to (0, 0, 0) and remembers the element.
    Point Checked(Point point, const cadastral::DgnElement& element);
    /// Kind, colour and number of a Dunel element from the display header.
    void Attributes(TElement& dunel, const cadastral::DgnElement& element);
    /// Adds the element to the entity of the current level.
    void AddToLevel(TElement* element);
    /// A new temporary text with the font of that number.
    TtmpText* NewText(int font);
    /// The header's range in master units plus the global origin, as the text's rectangle.
    void SetRange(TtmpText& text, const cadastral::DgnElement& element);

    std::string m_fileName;
    bool m_asTmpText = false;
    std::int32_t m_tmpTextColor = 0;
    kernel::Ref<TEntity> m_textStyles;

    kernel::Ref<TRectEntity> m_levels;
    std::vector<kernel::Ref<TRectEntity>> m_levelEntities;
    int m_level = 0;
    bool m_is3D = false;
    bool m_tcbRead = false;
    double m_unitsPerMaster = 1;
    Point m_origin;
    kernel::Ref<TtmpText> m_lastText;
    /// The text of m_lastText with its components' lines joined so far: built here and given to the text once, as
    /// copying the whole text for every component made a long complex text cost the square of its length.
    std::string m_lastTextLines;
    bool m_lastTextGrown = false;
    std::vector<std::size_t> m_farPoints; ///< positions of elements with points beyond 10^8
    std::vector<kernel::Ref<TElement>> m_ellipseLines;

    /// The complex chain or shape being joined.
    struct Chain
    {
        bool open = false;
        bool closed = false;
        int level = 0;
        int druh = 1;
        int barva = 0;
        int remaining = 0;
        std::vector<std::pair<double, double>> vertices;
    };
    Chain m_chain;
    /// Graphic elements the import does not read, by type.
    std::map<int, int> m_skipped;
};
