#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "layers/ShapefileProjection.h"
#include "layers/ShpReader.h"
#include "space/TDynamicProperties.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TAreaCollection;
class TBlockRegister;
class TGeometry;
class TGeometryElement;
class TPointCollection;
class TPolyLineCollection;
class TSHPFileElement;

namespace dunel {
class ReadCondition;
}

namespace lumaro {
struct ImportedStyle;
}

/**
 * Reads an ESRI shapefile into map elements: polygons become areas with holes (several outer rings a multi-area),
 * polylines lines (several parts one multi-part line), points points. Each element is a shapefile element filed
 * under its record number in the block register of the file, so it reads its attributes from the row of the same
 * number in the file's table, and is drawn in the default style of its shape (layers/ImportedLayerStyle.h).
 * `Condition` filters the elements; `AsDunel` hands out Dunel elements in their place, which ask the shapefile
 * element for what they cannot answer themselves. A new import takes `AsDunel` from the Kernel's `SHPasDunel` (the
 * main program's option); whoever needs another choice sets it, and the reading asks nothing else.
 *
 * Writing `FileName` opens the main file and reads its header; the records are read from the file as a reading
 * turns them into elements. What the file declares is checked against what it holds. A record whose parts and
 * points do not fit in its content is left out with a protocol line naming the file and the record, and counted in
 * the warning after the reading (below); a record that
 * runs past the end of the file ends the reading with a message naming both and the count of elements read, keeps
 * what was read and answers Error 1. The condition is compiled once per reading: a condition that does not compile
 * is reported once, lets no element through and gives Error 1, and an element whose evaluation fails is left out.
 *
 * Points, polylines and polygons are read with or without heights (Z) and measures (M); the map holds X and Y
 * only. What a file holds that the map does not take is told after the reading in one warning with its counts,
 * repeated in `Notes` for the status line: heights and measures, records without a shape (Null records and
 * polygons or polylines of no part and no point, their table rows with them), records of the types the map has no
 * element for (multipoints, multipatches), each of which also gets a protocol line, elements read without their
 * attributes because the file has no .dbf beside it, and records whose shape is
 * broken or too short to draw, which also make the reading answer Error 1.
 *
 * The .prj beside the file names its coordinate system (layers/ShapefileProjection.h): S-JTSK East-North, or a file
 * without one, is read as it is; S-JTSK's positive southing-westing form has its axes turned, said in `Notes` and
 * the protocol; WGS 84 is converted to S-JTSK point by point (a record with a point outside the
 * conversion's domain is left out and counted in the warning) and `Notes` says so for the status line; any other
 * system is refused with its name in an error box, nothing is read and the reading answers Error 1.
 *
 * Progress runs over the file's bytes in about a hundred steps; the message queue runs at those steps only.
 */
class TShapeFileImport : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TShapeFileImport)

    TShapeFileImport();
    ~TShapeFileImport() override;

    const std::string& GetFileName() const { return m_fileName; }
    /// Loads the whole file and reads its header; raises EShapeFileError naming the file when it cannot be read
    /// or is too short for a header (nothing stays loaded then).
    void SetFileName(const std::string& fileName);
    /// "P" points, "L" lines, "A" areas, "N" anything else.
    const std::string& GetSType() const { return m_sType; }
    void SetSType(const std::string& type) { m_sType = type; }
    std::int32_t GetiType() const { return m_iType; }
    void SetiType(std::int32_t type) { m_iType = type; }
    const std::string& GetCondition() const { return m_condition; }
    /// Hands out Dunel elements in place of shapefile elements; starts as the Kernel's `SHPasDunel` says.
    bool GetAsDunel() const { return m_asDunel; }
    void SetAsDunel(bool asDunel) { m_asDunel = asDunel; }
    void SetCondition(const std::string& condition);
    /// The header's file length in bytes; 0 without a loaded file.
    std::int32_t GetFileLength() const;

    // --- Virtual slot added by the import ---
    /// The block register of this file in the object model's attribute register (created when missing); null
    /// without an object model. Kept once found.
    virtual TBlockRegister* GetRegister();

    /// Reads every record into the output: an entity taken as it is, or a new element collection when there is
    /// none; any other output is left alone.
    void DoIt() override;
    /// "FileName" for 0, "Output" for any other number.
    std::string NumberToPropertyName(int number) override;

    /// What the last reading says for the status line (a conversion it made); empty when nothing.
    const std::string& GetNotes() const { return m_notes; }

    /// The records of one kind in a new collection named by `FileName`; null without a loaded file. The caller
    /// owns the result.
    TAreaCollection* ReadAreas();
    TPolyLineCollection* ReadLines();
    TPointCollection* ReadPoints();

    /// The element of the current record, registered and passing the condition; null otherwise. EShapeFileError
    /// when the record's content does not hold what it declares.
    TGeometryElement* ReadArea(std::int32_t recNo, std::int32_t shapeType);
    TGeometryElement* ReadLine(std::int32_t recNo, std::int32_t shapeType);
    TGeometryElement* ReadPoint(std::int32_t recNo, std::int32_t shapeType);
    /// Continues the reading after the current record, whatever of it was read.
    void SkipNextRec();
    /// True for an empty condition and for no element.
    bool ConditionIsTrue(TElement* element);

    void Create() override;
    void Destroy() override;

private:
    enum class Kind
    {
        Area,
        Line,
        Point,
    };

    bool Loaded() const { return m_reader != nullptr; }
    /// The reading loop: every record of `only` (every kind without it) goes to `add`; false from `add` ends it.
    void ReadRecords(std::optional<Kind> only, const std::function<bool(TGeometryElement*)>& add);
    /// The current record's element when it is of `only`; protocol line and null when its content is broken.
    TGeometryElement* ReadCurrent(std::optional<Kind> only);
    /// After a reading: one protocol line per shape type the import does not read, with its record count, a
    /// message when the file gave no element although it holds records (and no condition chose none of them),
    /// and one warning naming what the file holds that the map did not take (records of types not read, records
    /// without a shape, heights and measures), each with its count.
    void ReportUnread(const std::map<std::int32_t, int>& skippedTypes, int records, int added);
    /// Says in one box the number cells of the attribute table that hold no number (they read as blank in the layer)
    /// and makes the reading answer an error: the layer does not hold what the file does.
    void ReportNumbersNotRead();
    /// Counts the heights and measures of the current record, which the map's X and Y leave out.
    void CountBeyondXY();
    /// The points of a content in the map's system: converted from WGS 84 or S-JTSK's positive form (the rings of
    /// an area turned back to their direction), or left as they are. False, the record counted, when a point lies
    /// outside what the conversion covers.
    bool ConvertToMap(lumaro::ShpPolyContent& poly, bool rings);
    /// True, counted, for a polygon or polyline content of no part and no point: a record without a shape.
    bool WithoutShape(const lumaro::ShpPolyContent& poly);
    /// One point of the file in the map's system; false, counted, outside the WGS 84 conversion's domain.
    bool PointToMap(double fileX, double fileY, double& x, double& y);
    /// Numbers, registers and filters a new shapefile element around `geometry`.
    TGeometryElement* Finish(TSHPFileElement* element, TGeometry* geometry, std::int32_t recNo, std::int32_t shapeType,
                             const lumaro::ImportedStyle& style);
    void ReportProtocol(const std::string& text);

    std::string m_fileName;
    std::string m_sType = "N";
    std::int32_t m_iType = 0;
    std::string m_condition;
    bool m_asDunel = false;
    /// Reads the main file as the records are turned into elements, a window at a time: another program
    /// rewriting the file while the import holds it cannot end this one, as a mapping of it could.
    std::unique_ptr<lumaro::ShpReader> m_reader;
    lumaro::ShpRecord m_current;
    /// The parts and points of the current polygon or polyline, their room kept from record to record.
    lumaro::ShpPolyContent m_poly;
    std::unique_ptr<dunel::ReadCondition> m_compiled;
    /// Per reading: the records read whose heights and whose measures the map leaves out.
    int m_droppedZ = 0;
    int m_droppedM = 0;
    /// Per reading: the records left out because a point lies outside the WGS 84 → S-JTSK conversion.
    int m_outsideConversion = 0;
    /// Per reading: polygon and polyline records of no part and no point, and records whose shape is broken
    /// (parts that do not fit the points, no ring or part long enough to draw).
    int m_emptyShapes = 0;
    int m_brokenShapes = 0;
    /// The coordinate system the .prj beside the file names (S-JTSK without one).
    lumaro::ShapefileProjection m_projection;
    std::string m_notes;
    kernel::Ref<TBlockRegister> m_register;
};

/**
 * The property set a Dunel element handed out in place of a shapefile element gets: it answers by name what the
 * shapefile element answers, so the Dunel element's attributes reach the shapefile's table. The shapefile element
 * stays with its register and is held here as a checked handle, so a freed register leaves the set empty; one that
 * no register took is the set's child.
 */
class TSHPAttributeLink : public TDynamicProperties
{
public:
    QUORDA_ELEMENT_CLASS(TSHPAttributeLink)

    TSHPFileElement* GetSource() const;
    void SetSource(TSHPFileElement* source);

    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;
    std::int32_t GetPropertyLongIntByName(const std::string& name) override;
    bool GetPropertyBooleanByName(const std::string& name) override;

private:
    kernel::Ref<TSHPFileElement> m_source;
};
