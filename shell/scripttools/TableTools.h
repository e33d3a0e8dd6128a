#pragma once

#include "kernel/TTool.h"

#include <string>

class TStringListElement;

/**
 * The script tools for dBase tables: field definitions read from a template, tables created from definitions
 * or templates (the Dunel package's table creation).
 */

/// `Output` becomes the field definitions of `FileName` (a ".DBF" table's header or a ".CRT" text definition); the
/// script owns them. A ".CRT" line that gives no field is said and skipped; a file that gives no field at all (missing,
/// another kind, every line bad) leaves `Output` nil and answers Error 1, said in a box naming the file.
class TDBTableDefinitionFromFile : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDBTableDefinitionFromFile)

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_fileName;
};

/**
 * Creates the dBase table `TableName` (used as given) from a template `CRTFileName` (".CRT" or ".DBF", taken from
 * the root directory when relative) or from the definitions written one by one to `NextFieldDef` as comma texts
 * (name, type letter, width, decimals). `Result` is `Error` in decimal: 0 created, 1 no table name or no
 * definitions, 2 no table made from the definitions or the template, 3 a definition with fewer than three items.
 * `Error` is never reset, so once a definition was refused every run answers 3.
 */
class TCreateTable : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateTable)

    const std::string& GetTableName() const { return m_tableName; }
    void SetTableName(const std::string& name) { m_tableName = name; }
    const std::string& GetCRTFileName() const { return m_crtFileName; }
    void SetCRTFileName(const std::string& name) { m_crtFileName = name; }
    /// A template name (holding ".CRT" or ".DBF") becomes `CRTFileName` upper-cased; any other text a definition.
    void SetNextFieldDef(const std::string& text);

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    /// The list "DBF_Def" of the definitions written so far, made on first use.
    TStringListElement* Definitions();
    void Answer(std::int32_t error);

    std::string m_tableName;
    std::string m_crtFileName;
};
