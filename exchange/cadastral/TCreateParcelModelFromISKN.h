#pragma once

#include "exchange/cadastral/TCreateParcelModelFromDKM.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_Person.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TOwnerEntity;

/**
 * Fills the parcel model from a VFK file of the land register: survey points and their connections into boundary,
 * building and other map lines (arcs through three points), parcels with numbers and areas, parcel-number labels
 * linked to their parcels by identifier, title deeds, ownership shares, persons and the forest-land restriction.
 * Only the blocks and columns it needs are read; everything else is skipped.
 *
 * Fields are split at ";" outside double quotes. Texts are decoded by the code page the "&HCODEPAGE" header names
 * (Windows-1250 or ISO 8859-2), ISO 8859-2 when it names none. Every cross-reference of the file (points of
 * connections, deeds, persons, parcels of labels) is a hash look-up, so a cadastral area of hundreds of thousands
 * of points loads in time linear in the file.
 *
 * Personal data of persons (birth numbers, names, addresses) go only into the person elements; nothing of them is
 * written to the protocol or messages.
 */
class TCreateParcelModelFromISKN : public TCreateParcelModelFromDKM
{
public:
    QUORDA_ELEMENT_CLASS(TCreateParcelModelFromISKN)

    void Destroy() override;
    void LoadFile() override;
    void ReadLine(const std::string& line) override;
    void AfterLoad() override;
    void CreateParcel(TtmpText* text, std::int32_t parcis, std::int32_t parpod, TAreaElement* area) override;

    // --- Published accessors ---
    Tgis_Majitele* GetMajitele() const { return m_majitele.Get(); }
    void SetMajitele(Tgis_Majitele* owners) { m_majitele = owners; }
    Tgis_People* GetLide() const { return m_lide.Get(); }
    void SetLide(Tgis_People* people) { m_lide = people; }
    bool GetNoPar() const { return m_noPar; }
    void SetNoPar(bool flag) { m_noPar = flag; }
    std::int32_t GetTXNopar() const { return m_txNopar; }
    void SetTXNopar(std::int32_t count) { m_txNopar = count; }
    bool GetNoMaj() const { return m_noMaj; }
    void SetNoMaj(bool flag) { m_noMaj = flag; }
    bool GetTestFile() const { return m_testFile; }
    void SetTestFile(bool flag) { m_testFile = flag; }
    bool GetTestFile1() const { return m_testFile1; }
    void SetTestFile1(bool flag) { m_testFile1 = flag; }

protected:
    void ForgetLoad() override;
    /// A file without a single data row ("&D…") is no VFK file: it is refused naming the file, rather than read as
    /// a cadastre of no parcels.
    std::string RefusalOfFileRead(const std::string& fileName) override;

private:
    /// The columns of one block: names from its definition line, values of its last data row.
    struct Block
    {
        std::vector<std::string> names;
        std::vector<std::string> values;
        std::unordered_map<std::string, std::size_t> index;
        /// The value of the column as the row gave it; empty for a column the definition lacks.
        const std::string& Raw(const std::string& column) const;
        /// The value without one pair of surrounding double quotes.
        std::string Text(const std::string& column) const;
        std::int32_t Integer(const std::string& column, std::int32_t none = 0) const;
        double Real(const std::string& column) const;
    };
    struct Point
    {
        double x = 0;
        double y = 0;
        std::int32_t code = 0;
    };
    /// One line of the file's geometry: its points by order number and the connection parameter of its rows.
    struct Line
    {
        std::string name;
        std::vector<std::pair<std::int32_t, const Point*>> points;
        std::int32_t parameter = 0;
    };
    struct LineList
    {
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> index;
        std::size_t last = SIZE_MAX;
        Line& FindOrCreate(const std::string& name);
    };

    void ResetWorkingState();
    void ReadDefinition(const std::string& tag, const std::vector<std::string>& fields);
    void ReadRow(const std::string& block, const std::vector<std::string>& fields);
    void ReadSOBR(const Block& row);
    void ReadSBP(const Block& row);
    void ReadPAR(const Block& row);
    void ReadOP(const Block& row);
    void ReadOPSUB(const Block& row);
    void ReadVLA(const Block& row);
    void ReadTEL(const Block& row);
    void ReadRZO(const Block& row);
    void ReadKATUZE(const Block& row);
    /// The lines of one list as Dunel lines in the target.
    void PlaceLines(LineList& list, TEntity* target, const LineStyle& style, const std::string& name);
    void LinkOwners();
    /// The share of the deed whose person stands for the deed's owner (see LinkOwners).
    static Tgis_Vlastnictvi* ChosenShare(tgis_Tel& deed);
    /// A working list (a child of the tool) in place of the old one.
    TOwnerEntity* NewList(const char* name);

    kernel::Ref<Tgis_Majitele> m_majitele;
    kernel::Ref<Tgis_People> m_lide;
    bool m_noPar = false;
    std::int32_t m_txNopar = 0;
    /// A row continued on the next line (it ended in "¤"), without its mark; bounded like any line.
    std::string m_continued;
    /// SBP rows read, and those that gave a line no point.
    std::int64_t m_sbpRows = 0;
    std::int64_t m_sbpDropped = 0;
    /// Data rows ("&D…") of the file being read, of any block.
    std::int64_t m_dataRows = 0;
    bool m_noMaj = false;
    bool m_testFile = false;
    bool m_testFile1 = false;

    std::unordered_map<std::string, Block> m_blocks;
    std::string m_definedBlock;
    std::unordered_map<std::string, Point> m_points;
    LineList m_hps;
    LineList m_obs;
    LineList m_dpms;
    std::unordered_map<std::string, kernel::Ref<Tgis_ParcelaCast>> m_pars;
    std::vector<kernel::Ref<Tgis_ParcelaCast>> m_parOrder;
    std::unordered_map<std::string, kernel::Ref<Tgis_Person>> m_persons;
    std::unordered_map<std::string, kernel::Ref<tgis_Tel>> m_deeds;
    std::vector<std::string> m_restrictions;
    kernel::Ref<TOwnerEntity> m_shares; ///< "VLAs", a child of the tool
    kernel::Ref<TOwnerEntity> m_deedList; ///< "TELs", a child of the tool
    kernel::Ref<TOwnerEntity> m_personList; ///< "OPSUBs", a child of the tool
};

namespace cadastral {

/// The fields of one VFK line: split at ";" outside double quotes, quotes kept.
std::vector<std::string> SplitVfkFields(const std::string& line);

} // namespace cadastral
