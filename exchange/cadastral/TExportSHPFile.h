#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TElement;
class TEntity;
class TGeometryElementCollection;
class TOwnerEntity;
class TSHPExportElement;
class TShapeDBFTable;
class TStringListElement;

namespace platform::db {
class Field;
} // namespace platform::db

namespace cadastral {
class ShapefileWriter;
struct ShpShape;
} // namespace cadastral

/**
 * Writes the elements of one layer as an ESRI shapefile: the main file, its index and, with `ExportDBF`, the
 * attribute table with a code-page file naming Windows-1250. The first element's geometry decides the shape type
 * (points, polylines or polygons); elements of another kind are left out and counted in one protocol line, so the
 * record numbers run without gaps and each record has its table row. A multi-area gives one record of all its
 * areas' rings, as a multipolygon read from a file came; a line of several parts one record of as many parts, in order; an area pieced
 * from lines is written as the stand-alone area it encloses.
 * Polygon rings are closed, outer rings run clockwise and holes counter-clockwise, as the format wants.
 *
 * The table's fields come from a template (`CRTFileName`, a .CRT or .DBF file) or from the definitions given by
 * `NextFieldDef`; the transfer model's items property=field fill them: "RecNo" the record number, "G_" + name a
 * property of the record's geometry, any other name the layer element's property.
 *
 * With `SourceFields`, a layer read from a shapefile goes out with that file's own fields: the table's fields as
 * its header has them (names, types, widths, decimals; a float field as a number of the same width), each row the
 * values of its element's row, the texts in the code page of the source table (the one its .cpg names, else its
 * language byte's) with a .cpg naming it; the fields of the template or the definitions follow, those the source
 * table already has left out. A layer of objects from several files gets the fields of all of them, each name
 * once, and each object the values of its own file's row; an object read from no file gets its own values in the
 * fields of the template or the definitions, also where a file has a field of that name. Numbers and dates of a
 * file's row go out as the text the table holds, not as a value read and written again: a Numeric 19.8 holds more
 * digits than a double keeps.
 *
 * The files, with a .prj naming S-JTSK (EPSG:5514), are written under scratch names beside the target and replace
 * the earlier set as one unit (`lumaro::ShapefileSet`), so a failed or killed export leaves the earlier files or
 * the new ones, never a mixture, and no table of an earlier export stays beside a set without one. A number too
 * wide for its field stops the export with a message naming the layer, the field, the value and the element; an
 * element without a name leaves text fields empty; characters the table's code page lacks are counted in one
 * warning.
 * Failures are message boxes headed by `Comment`; a run that replaced no files answers `Error` 1, one that did 0.
 */
class TExportSHPFile : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportSHPFile)

    TExportSHPFile();
    ~TExportSHPFile() override;

    void DoIt() override;

    TEntity* GetLayer() const { return m_layer.Get(); }
    void SetLayer(TEntity* layer) { m_layer = layer; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetExportDBF() const { return m_exportDbf; }
    void SetExportDBF(bool flag) { m_exportDbf = flag; }
    bool GetSourceFields() const { return m_sourceFields; }
    void SetSourceFields(bool flag) { m_sourceFields = flag; }
    const std::string& GetCRTFileName() const { return m_crtFileName; }
    void SetCRTFileName(const std::string& name) { m_crtFileName = name; }
    /// Appends a field definition "name,type,size[,decimals]"; fewer than three items show a message box.
    void SetNextFieldDef(const std::string& definition);
    /// The transfer model "T_Model" (created on first read): items property=field.
    TStringListElement* GetTransferModel();
    /// The field definitions "DBF_Def" (created on first read).
    TOwnerEntity* GetFieldDefinitions();
    /// The export collection "Export_Layer" of the last run (created on first read).
    TGeometryElementCollection* GetExportLayer();

private:
    /// Fills the export collection from the layer; answers how many elements of another kind were left out.
    int PrepareExportLayer(std::int32_t shapeType);
    /// Writes the files under scratch names and moves them into place; false after a reported failure.
    bool WriteFiles(std::int32_t shapeType);
    /// Creates the scratch table (the source shapefile's fields first, when there are any); null when there is to
    /// be none.
    TShapeDBFTable* CreateTable(const std::string& scratchDbf, TOwnerEntity& sourceFields);
    /// The shapefiles the exported elements were read from, in the order of their first elements: their fields
    /// (into `fields`, each name once, the first file's first) and the code page of the first (UTF-8 when they
    /// differ); false, the table's own code page kept, when none was read from one.
    bool FindSourceTables(TOwnerEntity& fields);
    void WriteRow(TShapeDBFTable& table, TSHPExportElement& element);
    /// A source table read whole, and the numeric and date fields whose text goes over as it stands there.
    struct SourceTable
    {
        std::string path;
        std::string bytes;
        std::vector<std::string> numbers;
        /// The code page its .cpg names, which its field names are in too; none without one.
        std::optional<platform::CodePage> companion;
    };
    /// Which source table and row an element was read from; table −1 for an element of any other origin.
    struct SourceRow
    {
        int table = -1;
        std::int64_t row = -1;
    };
    SourceRow SourceRowOf(TSHPExportElement& element) const;
    /// Whether the field `name` of that row goes over as its text (a numeric or date source field of its width).
    bool CopiesNumber(const SourceRow& from, const std::string& name) const;
    /// Finds, in the newly created table, the numeric and date fields of each source table that go over as text.
    void FindCopiedNumbers(const std::string& writtenDbf);
    /// Copies the numeric and date fields of the source tables' rows, as their text stands there, into the rows
    /// of the written table that came from them.
    void CopySourceNumbers(const std::string& writtenDbf);
    /// Stops the export with the user's message when a number is wider, as the table writes it, than its field.
    void CheckWidth(platform::db::Field& target, const std::string& value, TSHPExportElement& element,
                    TElement* properties) const;
    static void GatherShape(TSHPExportElement& element, std::int32_t shapeType, cadastral::ShpShape& shape);

    kernel::Ref<TEntity> m_layer;
    std::string m_fileName;
    std::string m_comment;
    bool m_exportDbf = false;
    std::string m_crtFileName;
    kernel::Ref<TOwnerEntity> m_fieldDefs;
    kernel::Ref<TStringListElement> m_transferModel;
    kernel::Ref<TGeometryElementCollection> m_exportLayer;
    bool m_sourceFields = false;
    /// Per run: the characters of text fields that the table's code page lacks.
    int m_outsideCodePage = 0;
    /// Per run: the fields written empty because the name looked up for their code was not found, with how often.
    std::map<std::string, int> m_missingCodes;
    /// Per run: the table's code page, the name its .cpg gives it, and the fields the source shapefile gave.
    platform::CodePage m_textCodePage = platform::CodePage::Windows1250;
    std::string m_codePageName;
    std::vector<std::string> m_sourceFieldNames;
    /// Per run: the source table's path and bytes (its numbers are copied as they stand), and for each row
    /// written the source row it came from (−1 for none).
    std::vector<SourceTable> m_sources;
    std::vector<SourceRow> m_sourceRows;
};
