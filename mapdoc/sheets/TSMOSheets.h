#pragma once

#include "mapdoc/sheets/TMapSpace.h"

#include <cstdint>
#include <string>

class TSMO_5;
class TSMO_10;
class TSMO_25;

/**
 * The sheets of the derived state map. A 1:50 000 sheet (25 km by 20 km) is divided into 10 by 10 sheets of
 * 1:5 000 (2.5 km by 2 km); these are grouped two by two into the 25 sheets of 1:10 000 and five by five into the
 * four 1:25 000 quarters, and each is divided two by two into four sheets of 1:2 000.
 *
 * Inside a 1:50 000 sheet, 1:5 000 columns count from 0 at the sheet's east edge westwards and rows from 0 at its
 * north edge southwards (in S-JTSK terms, 2 500 m steps of Y and 2 000 m steps of X from the smallest values). A
 * sheet's `Col` and `Row` are those of its north-east 1:5 000 sheet; 1:2 000 sheets count 0 or 1 within their
 * 1:5 000 sheet.
 *
 * Sub-sheets are filed in the parent's matrix, except the 1:25 000 quarters: they are plain children of their
 * 1:50 000 sheet, and the 1:5 000 sheets they collect stay filed under their 1:10 000 sheet with the quarter as a
 * further owner. The `Create…` factories are virtual so that a guide map substitutes its own page classes.
 *
 * Component-stream record: the map space's, then `Col` and `Row` as 8 untagged bytes; from the 1:5 000 sheet on
 * the same 8 bytes a second time.
 */
class TSMO_2 : public TMapSpace
{
public:
    QUORDA_ELEMENT_CLASS(TSMO_2)

    double GetScale() override;
    TMapSpace* GetTopMS() override;
    TMapSpace* GetBottomMS() override;
    TMapSpace* GetLeftMS() override;
    TMapSpace* GetRightMS() override;
    std::string GetTopMSName() override;
    std::string GetBottomMSName() override;
    std::string GetLeftMSName() override;
    std::string GetRightMSName() override;
    std::string GetTopMSFullName() override;
    std::string GetBottomMSFullName() override;
    std::string GetLeftMSFullName() override;
    std::string GetRightMSFullName() override;
    /// The column-row text of the 1:5 000 sheet among the owners, " / " and `Cislo`; empty without one.
    std::string GetColRowText() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    std::int32_t GetCol() const { return m_col; }
    void SetCol(std::int32_t col) { m_col = col; }
    std::int32_t GetRow() const { return m_row; }
    void SetRow(std::int32_t row) { m_row = row; }

protected:
    /// A new unowned copy of this class with the map space's fields and `Col`, `Row`.
    TSMO_2* NewSheetCopy();

private:
    /// The sheet of this scale (found through the index) whose area holds the centre moved by the sheet's size in
    /// the direction (dx, dy), each −1, 0 or 1.
    TMapSpace* NeighbourAt(int dx, int dy);
    std::string NeighbourNameAt(int dx, int dy, bool full);

    std::int32_t m_col = 0;
    std::int32_t m_row = 0;
};

/** A 1:5 000 sheet: its detail is its four 1:2 000 sheets. */
class TSMO_5 : public TSMO_2
{
public:
    QUORDA_ELEMENT_CLASS(TSMO_5)

    // --- Virtual slot added by the 1:5 000 sheet ---
    /// A new, unowned 1:2 000 sheet object.
    virtual TSMO_2* CreateSMO2();

    double GetScale() override;
    /// `Col`, "-", `Row`.
    std::string GetColRowText() override;
    /// The four 1:2 000 sheets (existing ones are kept).
    void CreateDetail() override;
    /// The copy with its detail created and its own name blanked last.
    TMapSpace* GetSelfCopyWithDetail() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    /// The 1:2 000 sheet with that column and row (each 0 or 1); null when absent.
    TSMO_2* FindSMO2(int c, int r);
    TSMO_2* GetOrCreateSMO2(int c, int r);

protected:
    /// The sub-sheet of the matrix with exactly that `Col` and `Row`; a column is tried only when its first member
    /// has that `Col`.
    TSMO_2* FindInMatrix(int c, int r);
};

/** A 1:10 000 sheet: its detail is its four 1:5 000 sheets. */
class TSMO_10 : public TSMO_5
{
public:
    QUORDA_ELEMENT_CLASS(TSMO_10)

    // --- Virtual slot added by the 1:10 000 sheet ---
    virtual TSMO_5* CreateSMO5();

    double GetScale() override;
    void CreateDetail() override;

    TSMO_5* FindSMO5(int c, int r);
    TSMO_5* GetOrCreateSMO5(int c, int r);
};

/** A 1:25 000 quarter of a 1:50 000 sheet; it collects the existing 1:5 000 sheets it covers. */
class TSMO_25 : public TSMO_5
{
public:
    QUORDA_ELEMENT_CLASS(TSMO_25)

    // --- Virtual slot added by the quarter ---
    /// Adds as children the existing 1:5 000 sheets of the 1:50 000 sheet at the quarter's south-west corner (10 m
    /// inside), found through the index; nothing without an index or that sheet.
    virtual void CollectSMO5();

    double GetScale() override;
    /// "25-" and `Cislo`.
    std::string GetColRowText() override;
    /// Quarters make no detail of their own.
    void CreateDetail() override {}
    /// The copy is first put under the copied sheet's index (so that it finds the index), then collects its
    /// 1:5 000 sheets; its own name is blanked last.
    TMapSpace* GetSelfCopyWithDetail() override;
};

/** A 1:50 000 sheet: its detail is the 25 sheets of 1:10 000 and the four quarters. */
class TSMO_50 : public TSMO_10
{
public:
    QUORDA_ELEMENT_CLASS(TSMO_50)

    // --- Virtual slots added by the 1:50 000 sheet, in slot order ---
    virtual TSMO_10* CreateSMO10();
    virtual TSMO_25* CreateSMO25();
    /// The 25 sheets of 1:10 000 (existing ones are kept).
    virtual void CreateDetail10();
    /// The four quarters; existing quarters are kept, so running it twice gives no second set.
    virtual void CreateDetail25();
    virtual TSMO_50* GetSelfCopyWithDetail10();
    virtual TSMO_50* GetSelfCopyWithDetail25();

    double GetScale() override;
    std::string GetColRowText() override;
    /// CreateDetail10, then CreateDetail25.
    void CreateDetail() override;

    /// The 1:10 000 sheet that holds 1:5 000 column c and row r.
    TSMO_10* FindSMO10(int c, int r);
    TSMO_5* FindSMO5(int c, int r);
    TSMO_10* GetOrCreateSMO10(int c, int r);
    /// The quarter number of a 1:5 000 column and row: 1 north-west, 2 north-east, 3 south-west, 4 south-east.
    static int QuadrantOf(int c, int r);
    /// The first child quarter numbered QuadrantOf(c, r); null when none.
    TSMO_25* FindSMO25(int c, int r);
    /// A new quarter q (1 to 4) inserted before the sheet's other children; null for any other q.
    TSMO_25* CreateSMO25Quarter(int q);

private:
    TSMO_50* CopyWith(void (TSMO_50::*detail)());
};
