#pragma once

#include "exchange/forestplan/LesniCelekZXML.h"
#include "exchange/forestplan/LhcXmlTokenizer.h"
#include "kernel/Ref.h"
#include "persistence/TMevraLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TEntity;
class TGeometryElement;
class TAreaElement;
class TPolyLineElement;
class TDunelElement;
class TDunelTextElement;
class TLesniCelek;
class Tgis_ForestModel;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;

/// The `Error` codes of the forest-plan XML reader (scripts compare them with 0).
enum TLHC_XMLLoaderError : std::int32_t
{
    lxl_OK = 0,      ///< the file was read whole
    lxl_NotRead = 1, ///< the file, a value in it or the set it was read into refused it: said in a box
};

/**
 * Reads a national forest-plan XML in one pass into up to four targets, each optional: the descriptive forest unit
 * (`LesniCelek`, through the element builders of forestplan::LesniCelekZXML), the graphic forest model
 * (`LHCModel`, units found or created by their keys), the parcel model and map layers (children of `Layers`, found
 * or created by name). After reading it gives the stand groups their colours, hatch codes and age classes and builds
 * the boundary-line layers (the stand map's only where the project has no border lines yet: a built stand map keeps
 * its own).
 *
 * The file is read by forestplan::LhcXmlTokenizer, leniently, in blocks; a file whose declaration names UTF-8
 * keeps its texts, any other is decoded from Windows-1250, and references in values are replaced. A file nested
 * deeper than the tokenizer reads is refused with a message before anything of it is built (Error 1). A value of
 * the forest unit that its property refuses is said in a box naming element, attribute and value, and the reading
 * then answers Error 1: a unit being stored into a set does not reach it, the set keeps what it had. A file
 * without a single element of the forest plan (a letter, another format) is refused likewise, after it was read,
 * with Error 1 and a box naming it: an import of it would otherwise answer success with nothing read.
 *
 * Geometry (P, L, B) goes where the last element that knows about geometry put it: the current stand group, map
 * object, CES line or parcel part. An element nobody handles switches the geometry off, so its own P, L and B go
 * nowhere; outline elements (names ending in "_OBRAZ") and MP, ML, MB, P, L and B leave it on.
 *
 * A forest unit prepared through `PripravLesniCelek` or `PripravLesniCelekZAdresare` is owned by the reader with
 * its Rur98 data module: each compartment is saved when the next ODD starts, and `UkonciLesniCelek` saves the last
 * one, the header and the code sets. The saves go to copies of the set's tables, which become the set's when the
 * unit is finished: the set shows either the whole unit read or the one it had before (a refused or broken file,
 * a compartment that cannot be saved). A reader freed while it still holds such a unit finishes it the same way,
 * so a script that forgets to finish loses nothing.
 */
class TLHC_XMLLoader : public TMevraLoader, private forestplan::LhcXmlHandler
{
public:
    QUORDA_ELEMENT_CLASS(TLHC_XMLLoader)

    TLHC_XMLLoader();

    void DoIt() override;
    std::int64_t GetSourceSize() override { return m_xmlSize; }
    void Destroy() override;

    // --- Published accessors ---
    std::int32_t GetXMLSize() const { return static_cast<std::int32_t>(m_xmlSize); }
    void SetXMLSize(std::int32_t size) { m_xmlSize = size; }
    TLesniCelek* GetLesniCelek() const;
    void SetLesniCelek(TLesniCelek* unit);
    void SetPripravLesniCelekZAdresare(const std::string& folder);
    void SetPripravLesniCelek(bool);
    void SetUkonciLesniCelek(bool);
    Tgis_ForestModel* GetLHCModel() const;
    void SetLHCModel(Tgis_ForestModel* model);
    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    TEntity* GetLayers() const;
    void SetLayers(TEntity* layers);
    TEntity* GetARE_Druhy_L() const { return m_kindLists[0].Get(); }
    void SetARE_Druhy_L(TEntity* list) { SetKindList(0, list); }
    TEntity* GetLIN_Druhy_L() const { return m_kindLists[1].Get(); }
    void SetLIN_Druhy_L(TEntity* list) { SetKindList(1, list); }
    TEntity* GetPNT_Druhy_L() const { return m_kindLists[2].Get(); }
    void SetPNT_Druhy_L(TEntity* list) { SetKindList(2, list); }
    TEntity* GetTXT_Druhy_L() const { return m_kindLists[3].Get(); }
    void SetTXT_Druhy_L(TEntity* list) { SetKindList(3, list); }
    bool GetIgnoreL_() const { return m_ignoreL; }
    void SetIgnoreL_(bool on) { m_ignoreL = on; }
    bool GetFormat2013() const { return m_format2013; }
    void SetFormat2013(bool on) { m_format2013 = on; }
    bool GetNewFormat() const { return m_newFormat; }
    void SetNewFormat(bool on) { m_newFormat = on; }
    bool GetPAR() const { return m_par; }
    void SetPAR(bool on) { m_par = on; }
    bool Getutf8() const { return m_utf8; }
    void Setutf8(bool on) { m_utf8 = on; }
    bool GetTest() const { return m_test; }
    void SetTest(bool on) { m_test = on; }
    const std::string& GetTestElement() const { return m_testElement; }
    void SetTestElement(const std::string& tag) { m_testElement = tag; }
    TEntity* GetTestLayer() const;
    void SetTestLayer(TEntity* layer);
    bool GetG_DIL() const { return m_gDil; }
    void SetG_DIL(bool on) { m_gDil = on; }
    bool GetTrumo() const { return m_trumo; }
    void SetTrumo(bool on) { m_trumo = on; }
    bool GetPerPartes() const { return m_perPartes; }
    void SetPerPartes(bool on) { m_perPartes = on; }
    std::string GetTempDirectory() const;
    void SetTempDirectory(const std::string& folder) { m_tempDirectory = folder; }
    std::int32_t GetTestType() const { return m_testType; }
    void SetTestType(std::int32_t type) { m_testType = type; }
    TEntity* GetAreaEntity() const;
    void SetAreaEntity(TEntity* entity);

    /// The folder of the program's code lists (CISELNIK) the Rur98 data module of a prepared unit uses; the
    /// running program's folder unless set.
    void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }

protected:
    ~TLHC_XMLLoader() override;

private:
    enum class Mode : std::uint8_t
    {
        Off,
        Area,
        Line,
        Point,
        Text,
    };

    // --- LhcXmlHandler ---
    void StartElement(const std::string& tag, const std::vector<forestplan::XmlAttribute>& attributes,
                      bool empty) override;
    void EndElement() override;
    void Fault(const std::string& message) override;
    void Progress(std::int64_t position) override;

    /// Tells the user the file is not read, sets Error 1 and keeps a unit being stored from the set.
    void Refuse(const std::string& file, const std::string& reason);
    /// Values of the forest unit were refused (each said when it was): Error 1, and a unit being stored is kept
    /// from the set.
    void FailValues(const std::string& file);
    void Dispatch(const std::string& tag, const forestplan::XmlElement& element);
    void DispatchTest(const std::string& tag, const forestplan::XmlElement& element);

    // --- Units ---
    void ReadLHC(const forestplan::XmlElement& element);
    void ReadODD(const forestplan::XmlElement& element);
    void ReadDIL(const forestplan::XmlElement& element);
    void ReadPOR(const forestplan::XmlElement& element);
    void ReadETZ(const forestplan::XmlElement& element);
    void ReadGroup(const std::string& tag, const forestplan::XmlElement& element);

    // --- Map objects and lines ---
    void ReadMapObject(const std::string& tag, const forestplan::XmlElement& element);
    void ReadCES(const forestplan::XmlElement& element);
    void ReadCadastralLine(const forestplan::XmlElement& element);
    void ReadParcelPart(std::int32_t kind, const forestplan::XmlElement& element);
    /// The attribute as a whole number; one that is none is said naming element and attribute, counted among the
    /// values not read, and gives 0.
    std::int32_t WholeNumber(const forestplan::XmlElement& element, std::string_view name);
    void ReadParcelPoint();
    void ReadTestArea();
    /// The layer of that name in `Layers` (any case), created as `collection` when missing.
    TEntity* Layer(const std::string& name, const kernel::ElementClass& collection);
    /// The name a kind list gives the kind; empty when it gives none.
    std::string KindLayer(int list, const std::string& kind) const;
    void SetKindList(int index, TEntity* list);

    // --- Geometry ---
    void ReadRing();
    void ReadPoint(const forestplan::XmlElement& element);

    // --- Finishing ---
    void Finish();
    void ColourStandGroups();
    /// Colours the stand groups under the label points of ARE_DETW's areas; true when those areas did not all
    /// share one colour (the storeys then do not colour the groups).
    bool ColourFromDetailAreas();
    void ColourFromStoreys();
    /// Lines of a new Dunel kind in layer `lines` from the boundaries of layer `areas` (each line found once).
    void BuildBoundaryLines(const std::string& areas, const std::string& lines, const kernel::ElementClass& areaClass,
                            const kernel::ElementClass& lineClass, bool parcels);

    // --- The prepared forest unit ---
    void FinishPrepared();

    std::int64_t m_xmlSize = 0;
    kernel::Ref<TLesniCelek> m_lesniCelek;
    std::unique_ptr<forestplan::PripravenyCelek> m_prepared;
    /// A set was asked for and did not take the unit (said when it was asked): the reading answers an error.
    bool m_prepareRefused = false;
    kernel::Ref<Tgis_ForestModel> m_lhcModel;
    kernel::Ref<Tgis_ParcelModel> m_parcelModel;
    kernel::Ref<TEntity> m_layers;
    kernel::Ref<TEntity> m_kindLists[4]; ///< children of the reader
    bool m_ignoreL = false;
    bool m_format2013 = false;
    bool m_newFormat = false;
    bool m_par = false;
    bool m_utf8 = false;
    bool m_test = false;
    std::string m_testElement;
    kernel::Ref<TEntity> m_testLayer;
    bool m_gDil = false;
    bool m_trumo = false;
    bool m_perPartes = false;
    std::string m_tempDirectory;
    std::int32_t m_testType = 0;
    kernel::Ref<TEntity> m_areaEntity;
    std::string m_programFolder;

    // Working state of one run.
    Mode m_mode = Mode::Off;
    kernel::Ref<TGeometryElement> m_target;
    kernel::Ref<TAreaElement> m_area;
    int m_rings = 0;
    /// A stand group just named by PSK, BZL, JP or OST: its outline element gives the whole outline, so the first
    /// ring read replaces what the group held (a land record and a stand group of the same number share one group).
    kernel::Ref<TGeometryElement> m_outlineReplaces;
    kernel::Ref<TPolyLineElement> m_polyline;
    kernel::Ref<TDunelElement> m_line;
    kernel::Ref<TDunelElement> m_point;
    kernel::Ref<TDunelTextElement> m_text;
    kernel::Ref<Tgis_ParcelaCast> m_part;
    bool m_missingSubCompartment = false;
    /// Values of the forest unit refused in this run, each shown when it was.
    int m_failedValues = 0;
    /// Elements of the forest plan met in this run: none, and the file is no forest-plan XML.
    int m_planElements = 0;
    std::vector<std::string> m_open; ///< the tags of the elements open, outermost first
};
