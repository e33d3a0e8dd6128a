#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <vector>

class TLesniCelek;

/// The `Error` codes of the forest-plan database tools below (scripts compare them with 0 and 1).
enum ForestPlanDatabaseError : std::int32_t
{
    fpd_OK = 0,     ///< done, or nothing to do (a folder without data is said in a box and is no failure)
    fpd_Failed = 1, ///< the unit, its set or a table could not be read or written: said in an error box
};

/**
 * Opens the forest-plan data of `Directory` as a forest unit ready for the forest-plan writer: the header and the
 * first compartment loaded, the management-set rules of the unit's plan folder, the code sets of a Rur98 set and
 * the MZD rules by management set emptied, so that the writer rebuilds them (forestplan::RozvinoutMZD is set).
 * The unit joins the world's object model and is the tool's `Output`; nothing is made for a folder without data.
 * A unit that cannot be read (a table that does not open, a server that fails) is said in a box and gives `Error` 1
 * and no `Output`.
 */
class TCreateLesniCelek : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateLesniCelek)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& folder) { m_directory = folder; }
    bool GetRW() const { return m_rw; }
    void SetRW(bool on) { m_rw = on; }

private:
    std::string m_directory;
    bool m_rw = false;
};

/**
 * Copies the forest unit of `RURDirectory`, compartment by compartment, into the Rur98 table set of
 * `RUROutputDirectory`, which is emptied first. The unit reads through the data module of its source's kind; the
 * target set gets a Rur98 data module of its own, so reading and writing never share a module. A target that is
 * the source folder itself, or that holds no Rur98 set, is refused with a message before anything is emptied
 * (`Error` 1).
 */
class TConvertLesniCelek : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TConvertLesniCelek)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetRURDirectory() const { return m_source; }
    void SetRURDirectory(const std::string& folder) { m_source = folder; }
    const std::string& GetRUROutputDirectory() const { return m_target; }
    void SetRUROutputDirectory(const std::string& folder) { m_target = folder; }

private:
    std::string m_source;
    std::string m_target;
};

/**
 * Copies every Paradox table ("*.DB") of `Directory` into a dBase table "<name>.DBf" of `OutDirectory` ("DBF" when
 * empty, relative to `Directory`): the field types mapped to dBase (alpha → C, numbers and money → N with
 * decimals, short, long and auto-increment → N, date → D, logical → L, memo → M), texts in Windows-1250, every
 * row with its values. A field name longer than dBase allows (10 bytes) is cut and numbered where it would repeat
 * another; each renaming is a protocol line. A missing `Directory` gives `Error` 1 and does nothing else.
 */
class TConvert_DB_to_DBF_InDirectory : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TConvert_DB_to_DBF_InDirectory)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& folder) { m_directory = folder; }
    const std::string& GetOutDirectory() const { return m_outDirectory; }
    void SetOutDirectory(const std::string& folder) { m_outDirectory = folder; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& text) { m_comment = text; }

private:
    void CopyTable(const std::string& sourcePath, const std::string& targetPath);

    std::string m_directory;
    std::string m_outDirectory;
    std::string m_comment;
};

namespace forestplan {

/**
 * dBase names for the fields of a table: each name cut to 10 bytes of Windows-1250 (never inside a character)
 * and, where it would repeat an earlier name regardless of case, ending in a number instead. Names that fit are
 * kept. Returns the new names in field order.
 */
std::vector<std::string> DBaseFieldNames(const std::vector<std::string>& names);

} // namespace forestplan
