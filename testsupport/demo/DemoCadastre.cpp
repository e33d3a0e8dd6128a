/*
 * Generates a small land register in the VFK text format: a grid of square parcels with survey
 * points, boundary lines, number labels, deeds, owners and restrictions. Each block starts with a
 * &B line that names its columns, and the &D rows after it must give their values in that order.
 * The blocks refer to one another by ids worked out from grid positions and loop indexes, so a
 * change to an id formula has to reach every block that uses it. The finished bytes are returned,
 * or written below a root folder.
 */
#include "testsupport/demo/DemoCadastre.h"

#include "testsupport/cadastral/CadastralFiles.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace demodata {
namespace {

using cadastraltest::VfkWriter;

constexpr int kColumns = 8;
constexpr int kRows = 3;
constexpr double kSide = 400;
/// The south-west corner in model coordinates; the file gives S-JTSK's Y and X, the model's x and y negated.
constexpr double kWest = -698950;
// With 8 columns and 3 rows of 400 m, the grid runs from x -698950 to -695750 and from y -1100450
// to -1099250.
constexpr double kSouth = -1100450;

constexpr int kArableParcel = 0;
constexpr int kGrassParcel = kColumns * kRows - 1;
// An index from 0, not a parcel number: 11 is column 3 of row 1 and carries the number 512.
constexpr int kRemeasuredParcel = 11;

constexpr int kMunicipality = 301;
constexpr int kPerson = 302;
constexpr int kMunicipalityDeed = 501;
constexpr int kPersonDeed = 502;
/// The register's land use codes and the restriction of land designated for forest.
constexpr int kForestLand = 10;
constexpr int kArableLand = 2;
constexpr int kGrassland = 7;
constexpr int kForestRestriction = 26;

int NodeId(int column, int row)
{
    // A row has one point more than it has cells, nine here. Point (0, 1) is therefore 10, and the
    // last one, (8, 3), is 36.
    return 1 + column + row * (kColumns + 1);
}

int ParcelId(int parcel)
{
    // The id that other blocks refer to, separate from the printed number: index 0 has id 3001 and
    // number 501.
    return 3001 + parcel;
}

/// The parcel of a cell, or -1 outside the grid.
int ParcelAt(int column, int row)
{
    // The check must come before the formula: column -1 of row 1 would otherwise give 7, the last
    // parcel of row 0.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return -1;
    return column + row * kColumns;
}

int LandUse(int parcel)
{
    if (parcel == kArableParcel)
        return kArableLand;
    if (parcel == kGrassParcel)
        return kGrassland;
    return kForestLand;
}

std::string Sides(int first, int second)
{
    // Fills the two parcel columns of a boundary line. On the outer edge the missing neighbour
    // leaves its column empty, so (-1, 0) gives ";3001".
    auto id = [](int parcel) { return parcel < 0 ? std::string() : std::to_string(ParcelId(parcel)); };
    return id(first) + ";" + id(second);
}

} // namespace

std::string DemoCadastreVfk()
{
    VfkWriter file;
    file.SetHeader("&HCODEPAGE;\"WE8ISO8859P2\"");
    file.Add("&BKATUZE;KOD N6;OBCE_KOD N6;NAZEV T48");
    file.Add("&DKATUZE;" + std::to_string(kCadastralAreaCode) + ";500024;\"" + kCadastralAreaName + "\"");

    file.Add("&BSOBR;ID N30;STAV_DAT N2;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N2");
    // Both loops include their upper bound, because points enclose the cells. The signs turn back
    // for the file: the first point has Y 698950 and X 1100450.
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column)
            file.Add(VfkWriter::Point(NodeId(column, row), -(kWest + column * kSide), -(kSouth + row * kSide)));

    // Each side of a cell is a boundary line of its own between two survey points, with the parcels on its sides.
    std::vector<std::pair<std::pair<int, int>, std::string>> lines; // the points, the parcels on either side
    // The lines between rows, with the parcel to the south first and the one to the north second.
    // A border shared by two parcels appears once. These are 32 lines.
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            lines.push_back({{NodeId(column, row), NodeId(column + 1, row)},
                             Sides(ParcelAt(column, row - 1), ParcelAt(column, row))});
    // The lines between columns, with the western parcel first: another 27, so the 59 lines get
    // the ids 1001 to 1059.
    for (int column = 0; column <= kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            lines.push_back({{NodeId(column, row), NodeId(column, row + 1)},
                             Sides(ParcelAt(column - 1, row), ParcelAt(column, row))});
    file.Add("&BSBP;ID N30;BP_ID N30;PORADOVE_CISLO_BODU N38;HP_ID N30;OB_ID N30;DPM_ID N30;ZVB_ID N30;"
             "PARAMETRY_SPOJENI T100");
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string hp = std::to_string(1001 + i);
        // The two end points of a line share its id and are told apart by the order numbers 1 and
        // 2.
        file.Add(VfkWriter::Connection(hp, lines[i].first.first, 1, ""));
        file.Add(VfkWriter::Connection(hp, lines[i].first.second, 2, ""));
    }
    file.Add("&BHP;ID N30;STAV_DAT N2;PAR_ID_1 N30;PAR_ID_2 N30");
    // Runs over the same list in the same order as the connections, so that 1001 + i names the
    // same line in both blocks.
    for (std::size_t i = 0; i < lines.size(); ++i)
        file.Add("&DHP;" + std::to_string(1001 + i) + ";0;" + lines[i].second);

    file.Add("&BPAR;ID N30;STAV_DAT N2;KATUZE_KOD N6;KATUZE_KOD_PUV N6;DRUH_CISLOVANI_PAR N1;KMENOVE_CISLO_PAR N5;"
             "PODDELENI_CISLA_PAR N3;DIL_PARCELY N1;VYMERA_PARCELY N9;TEL_ID N30;DRUPOZ_KOD N2;ZDPAZE_KOD N1;"
             "PAR_TYPE T10");
    const std::string area = std::to_string(kCadastralAreaCode);
    for (int parcel = 0; parcel < kColumns * kRows; ++parcel)
    {
        const int deed = LandUse(parcel) == kForestLand ? kMunicipalityDeed : kPersonDeed;
        // The other parcels record the area of their square, 160000; this one is 130 less.
        const int recorded = parcel == kRemeasuredParcel ? 159870 : static_cast<int>(kSide * kSide);
        // Columns without a value still need their semicolon: the three after the parcel number
        // skip the subdivision and part columns, so that the area falls under VYMERA_PARCELY.
        file.Add("&DPAR;" + std::to_string(ParcelId(parcel)) + ";0;" + area + ";" + area + ";2;" +
                 std::to_string(kFirstCadastralParcel + parcel) + ";;;" + std::to_string(recorded) + ";" +
                 std::to_string(deed) + ";" + std::to_string(LandUse(parcel)) + ";;\"PKN\"");
    }
    // The parcel numbers in the middle of their parcels, by which the reader gives each area its parcel.
    file.Add("&BOP;ID N30;OPAR_TYPE T10;PAR_ID N30;TEXT T255;SOURADNICE_Y N10.2;SOURADNICE_X N10.2");
    for (int parcel = 0; parcel < kColumns * kRows; ++parcel)
    {
        const double x = kWest + (parcel % kColumns + 0.5) * kSide;
        // The division is between integers and gives the row before the half is added. Index 11
        // lands at x -697550 and y -1099850, written as Y 697550 and X 1099850.
        const double y = kSouth + (parcel / kColumns + 0.5) * kSide;
        file.Add("&DOP;" + std::to_string(4001 + parcel) + ";\"PC\";" + std::to_string(ParcelId(parcel)) + ";\"" +
                 std::to_string(kFirstCadastralParcel + parcel) + "\";" + VfkWriter::Number(-x) + ";" +
                 VfkWriter::Number(-y));
    }

    // A municipality fills the name and ICO columns, a person the birth number, first name and
    // surname; the columns of the other kind stay empty.
    file.Add("&BOPSUB;ID N30;OPSUB_TYPE T10;RODNE_CISLO T10;NAZEV T255;JMENO T100;PRIJMENI T100;ICO N8;OBEC T48");
    file.Add("&DOPSUB;" + std::to_string(kMunicipality) + ";\"OPO\";;\"Obec " + kCadastralAreaName +
             "\";;;00260001;\"" + kCadastralAreaName + "\"");
    file.Add("&DOPSUB;" + std::to_string(kPerson) + ";\"OFO\";\"6505051234\";;\"Jan\";\"Dvořák\";;\"" +
             kCadastralAreaName + "\"");
    file.Add("&BTEL;ID N30;KATUZE_KOD N6;CISLO_TEL N4");
    file.Add("&DTEL;" + std::to_string(kMunicipalityDeed) + ";" + area + ";1");
    file.Add("&DTEL;" + std::to_string(kPersonDeed) + ";" + area + ";2");
    // Links an owner to a deed with a share of 1/1. A parcel finds its owner through the deed id
    // in its TEL_ID.
    file.Add("&BVLA;ID N30;OPSUB_ID N30;TEL_ID N30;TYPRAV_KOD T4;PODIL_CITATEL N10;PODIL_JMENOVATEL N10");
    file.Add("&DVLA;601;" + std::to_string(kMunicipality) + ";" + std::to_string(kMunicipalityDeed) + ";\"10\";1;1");
    file.Add("&DVLA;602;" + std::to_string(kPerson) + ";" + std::to_string(kPersonDeed) + ";\"10\";1;1");
    file.Add("&BRZO;PAR_ID N30;ZPOCHR_KOD N2");
    // Only forest parcels get a row, 22 of the 24.
    for (int parcel = 0; parcel < kColumns * kRows; ++parcel)
        if (LandUse(parcel) == kForestLand)
            file.Add("&DRZO;" + std::to_string(ParcelId(parcel)) + ";" + std::to_string(kForestRestriction));
    return file.Bytes();
}

void WriteDemoCadastre(const std::string& root)
{
    const std::filesystem::path path = std::filesystem::path(root) / kCadastreFile;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends and encoded letters exactly as generated.
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = DemoCadastreVfk();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed, so this check covers that case as
    // well.
    if (!out)
        throw std::runtime_error("demo cadastre: cannot write " + path.string());
}

} // namespace demodata
