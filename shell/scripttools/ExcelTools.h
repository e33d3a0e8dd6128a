#pragma once

#include "kernel/TTool.h"
#include "persistence/Workbook.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/**
 * Fills the cells of a new workbook from a script and writes it as an .xlsx file: the script addresses a range
 * (`RowA`, `ColA` set one cell, `RowB`, `ColB` widen it) and writes or reads the range's value and formatting.
 * The workbook is written to `FileName` on `DoIt` and again when the tool is freed with changes not yet written.
 *
 * `Error`: 0 bound to a workbook, 1 no workbook (every cell property then answers empty and writes nothing),
 * 2 the last write of the file failed (the workbook stays in memory; a later write may succeed).
 *
 * Reads of a value from more than one cell, and any access to a range that is no range of the sheet, raise an
 * exception that reaches the script; `RangeFloat` answers 0 instead. Format reads answer the range's top-left
 * cell. Writes go to every cell of the range, which is bounded so that a mistyped corner cannot exhaust memory.
 */
class TMevra_ExcelWriter : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ExcelWriter)

    enum ErrorCode : std::int32_t
    {
        kBound = 0,      ///< a workbook is in memory
        kNotBound = 1,   ///< no workbook: not read yet, or its file could not be read
        kWriteFailed = 2 ///< the workbook could not be written to FileName
    };

    void Create() override;
    void Destroy() override;
    /// Writes the workbook to `FileName` when a file name is set.
    void DoIt() override;
    /// Starts a new workbook with one sheet, or binds to the document of `FileName` when
    /// `ConnectToActualDocument` is true.
    virtual void ConnectExcel();

    std::int32_t GetRowA() const { return m_rowA; }
    void SetRowA(std::int32_t row);
    const std::string& GetColA() const { return m_colA; }
    void SetColA(const std::string& column);
    std::int32_t GetRowB() const { return m_rowB; }
    void SetRowB(std::int32_t row) { m_rowB = row; }
    const std::string& GetColB() const { return m_colB; }
    void SetColB(const std::string& column) { m_colB = column; }

    std::string GetWorkSheetName() const;
    void SetWorkSheetName(const std::string& name);
    /// Inserts a new sheet before the others, binds to it and names it.
    void SetNewWorkSheetName(const std::string& name);

    std::string GetRangeValue() const;
    void SetRangeValue(const std::string& text);
    double GetRangeFloat() const;
    void SetRangeFloat(double value);
    std::string GetRangeNumberFormat() const;
    /// Stores the pattern itself as the cells' format code, in the file's invariant form.
    void SetRangeNumberFormat(const std::string& pattern);
    bool GetRangeFontBold() const;
    void SetRangeFontBold(bool bold);
    bool GetRangeFontUnderline() const;
    void SetRangeFontUnderline(bool underline);
    std::int32_t GetRangeFontSize() const;
    void SetRangeFontSize(std::int32_t size);
    /// Always empty: the alignment can be set, not read.
    std::string GetRangeHorizontalAlignment() const { return {}; }
    /// "CENTER" (any case) centres the range; other texts are ignored.
    void SetRangeHorizontalAlignment(const std::string& alignment);
    /// True widens or narrows the range's columns to fit the range's cells as written.
    void SetRangeColumnsAutofit(bool fit);
    /// Degrees −90 .. 90 turn the text; other texts are ignored.
    void SetRangeOrientation(const std::string& degrees);
    bool GetConnectToActualDocument() const { return m_connectToActualDocument; }
    void SetConnectToActualDocument(bool connect) { m_connectToActualDocument = connect; }
    const std::string& GetFileName() const { return m_fileName; }
    /// Taken against the root directory.
    virtual void SetFileName(const std::string& name);

    /// The workbook in memory; null while none is bound.
    const persistence::Workbook* GetWorkbook() const { return m_workbook.get(); }

protected:
    /// Binds to the workbook read from `FileName` (shown failure, Error 1) or, with no file name, to none.
    void BindToDocument();

private:
    struct Range
    {
        persistence::CellPosition first;
        persistence::CellPosition last;
        std::int64_t CellCount() const;
    };

    /// The range of the corners; raises an exception when they address none.
    Range CurrentRange() const;
    std::string Address() const;
    persistence::Sheet& BoundSheet() const;
    /// The range for a write, bounded in size.
    Range RangeToWrite() const;
    /// The only cell of the range, for a value read.
    const persistence::Cell& SingleCell() const;
    const persistence::CellFormat& TopLeftFormat() const;
    template <class Change> void ChangeCells(Change change);
    /// Writes the workbook when it was started here and a file name is set; a failure is shown and sets Error 2.
    void Write();

    std::unique_ptr<persistence::Workbook> m_workbook;
    bool m_startedHere = false;
    bool m_unwritten = false;
    std::int32_t m_rowA = 0;
    std::int32_t m_rowB = 0;
    std::string m_colA;
    std::string m_colB;
    bool m_connectToActualDocument = false;
    std::string m_fileName;
};

/**
 * Reads the cells of an existing workbook: setting `FileName` reads the .xlsx file and binds to its active sheet
 * (until then `Error` is 1 and nothing is shown). Writes change only the cells in memory; the file is never
 * written back, which would lose what the reader does not keep (formulas, charts, styles).
 */
class TMevra_ExcelReader : public TMevra_ExcelWriter
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ExcelReader)

    void ConnectExcel() override;
    void SetFileName(const std::string& name) override;
};
