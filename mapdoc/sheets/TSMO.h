#pragma once

#include "kernel/Ref.h"
#include "mapdoc/sheets/TSMOSheets.h"
#include "outside/interpret/TRectInterpret.h"

#include <string>

class TWCS;

/**
 * The index of the derived state map: itself a 1:50 000 sheet object whose matrix holds the 1:50 000 sheets read
 * from list files, and whose extent is their union. It answers which sheet of each scale, and which sheet name,
 * lies at a model point, and creates the sheets of larger scales only where an entity lies.
 *
 * The 1:50 000 sheet at a point is the one FindSpaceAt returns, so the point must lie strictly inside it. The name
 * look-ups need only that sheet; the object look-ups need the sheets to exist. Outside every sheet the look-ups
 * answer null or the empty text, and the 1:50 000 full name answers "Není".
 *
 * List files ("MAPLSMO.TXT"): a heading line, then one sheet a line in four fields whose character positions are
 * taken from the first data line (two-digit column a, two-digit row b, 4-character abbreviation, name of at most 30
 * characters; blanks and tabs before each field are skipped there). The sheet of a line covers S-JTSK Y from
 * 25 000·a to 25 000·a + 25 000 and X from 20 000·b to 20 000·b + 20 000. Blank lines are skipped. A line whose
 * first two fields are no integers stops the reading with EConvertError naming the file and the line; the sheets of
 * the earlier lines stay. A file that cannot be read raises EListUnreadable.
 *
 * Its envelope is the index itself: no copy of an index is ever made.
 */
class TSMO : public TSMO_50
{
public:
    QUORDA_ELEMENT_CLASS(TSMO)

    /// The full name answered outside every 1:50 000 sheet.
    static constexpr const char* kNoSheet = "Není";

    /// Takes the S-JTSK system of the program's world (when the world has one).
    void Create() override;

    // --- Virtual slots added by the index, in slot order ---
    virtual TSMO_50* CreateSMO50();
    virtual void AddSMO50(TSMO_50* sheet);
    /// Makes and files the sheet of one list line.
    virtual void AddSMO50ByLine(int a, int b, const std::string& zkratka, const std::string& name);
    virtual void AppendSMO50(TSMO_50* sheet);

    TElement* CreateEnvelope() override;

    void LoadSMO50List(const std::string& fileName);

    TSMO_50* SMO50At(double x, double y);
    TSMO_25* SMO25At(double x, double y);
    TSMO_10* SMO10At(double x, double y);
    TSMO_5* SMO5At(double x, double y);
    /// There is no look-up of 1:2 000 sheet objects: always null.
    TSMO_2* SMO2At(double x, double y);

    std::string SMO50NameAt(double x, double y);
    std::string SMO25NameAt(double x, double y);
    std::string SMO10NameAt(double x, double y);
    std::string SMO5NameAt(double x, double y);
    std::string SMO2NameAt(double x, double y);
    std::string SMO50FullNameAt(double x, double y);
    std::string SMO25FullNameAt(double x, double y);
    std::string SMO10FullNameAt(double x, double y);
    std::string SMO5FullNameAt(double x, double y);
    std::string SMO2FullNameAt(double x, double y);

    /// The 1:50 000 name, the quarter number, the 1:5 000 name, the 1:10 000 name and the 1:2 000 suffix at the
    /// point. The texts first become a single blank each; the quarter is left as passed when no sheet is there.
    void GetNamesAt(double x, double y, std::string& name50, std::string& quarter, std::string& name5,
                    std::string& name10, std::string& suffix2);

    /// The width and height of a sheet of a series (the step to its neighbours); zeros for any other scale.
    struct SheetSize
    {
        double width = 0;
        double height = 0;
    };
    static SheetSize SizeOf(double scale);
    /// The sheet object of the series of that scale at the point (there is none of 1:2 000 or of any other scale).
    TMapSpace* SheetAtScale(double scale, double x, double y);
    /// The name, or the full name, of the sheet of that scale at the point; empty for any other scale.
    std::string NameAtScale(double scale, double x, double y, bool full);

    /// The first 1:50 000 sheet, column by column and row by row, whose abbreviation equals the text exactly.
    TSMO_50* FindSMO50ByZkratka(const std::string& zkratka);

    // --- Published commands ---
    void SetSMO50ByScript(const std::string& fileName);
    /// True reads "MAPLSMO.TXT" of the program's root directory; false does nothing.
    void SetAutoCreate50(bool create);
    void SetCreate10DetailByEntity(TElement* entity);
    void SetCreate5DetailByEntity(TElement* entity);

private:
    /// Where a point lies in its 1:50 000 sheet: the 1:5 000 column d and row f, the 1:2 000 quarter k and the
    /// 1:25 000 quarter q. The quarters are worked out only when asked for: most names need neither.
    struct Position
    {
        TSMO_50* sheet = nullptr;
        int d = 0;
        int f = 0;
        /// The sheet's east and north edges and the point, for the 1:2 000 quarter.
        double east = 0;
        double north = 0;
        double x = 0;
        double y = 0;
        int evenD() const { return d - d % 2; }
        int evenF() const { return f - f % 2; }
        int k() const;
        int q() const;
    };
    Position Locate(double x, double y);
    void CreateDetailByEntity(TElement* entity, bool down5);

    kernel::Ref<TWCS> m_wcs;
};

/**
 * Draws the sheets of every scale (the index and guide pages included) that touch the visible rectangle: a frame
 * in the colour of the sheet's most derived series class, and its name at the top-left corner while the view's
 * scale denominator is below that class's threshold. It walks into every sheet, but the universal interpret does
 * not open sheets for it.
 */
class TSMO_Interpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TSMO_Interpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;
    void Process(TElement* element) override;
};
