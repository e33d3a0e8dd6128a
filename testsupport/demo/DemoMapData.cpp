#include "testsupport/demo/DemoMapData.h"

#include "kernel/TElement.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "shell/TVersionInfoElement.h"
#include "space/TAreaElement.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace demodata {

namespace {

constexpr std::int32_t kLhc = 1;
constexpr std::int32_t kLs = 1;
constexpr int kCompartments = 3;
constexpr int kGroupsPerStand = 3;

constexpr std::int32_t kKatastr = 600016;
constexpr int kParcelColumns = 5;
constexpr int kParcelRows = 4;
constexpr double kParcelSide = 250;
/// The parcel grid starts half a parcel south-west of the forest, so that it reaches beyond it on every side.
constexpr double kParcelMinX = kForestMinX - kParcelSide / 2;
constexpr double kParcelMinY = kForestMinY - kParcelSide / 2;
/// The parcel split in two parts (west and east half).
constexpr int kTwoPartParcel = 8;

/// A colour number from 0..31 components (the packed form of graphics/ColorNumbers.h).
constexpr std::int32_t Packed(int r, int g, int b)
{
    return -(r * 1024 + g * 32 + b);
}

/// A clockwise closed rectangle.
TAreaElement* Rectangle(double x, double y, double width, double height)
{
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(x, y);
    area->AddXY(x, y + height);
    area->AddXY(x + width, y + height);
    area->AddXY(x + width, y);
    area->AddXY(x, y);
    area->RecalculateRect();
    return area;
}


/// Compartment c (1..3) is a column 300 m wide; its sub-compartment "A" the north half and "B" the south half,
/// each one stand "1" of three stand groups in strips 100 m wide (3 ha each).
Tgis_ForestModel* MakeForest(TRectEntity& layer)
{
    auto* forest = kernel::NewElement<Tgis_ForestModel>();
    forest->SetName("LHC");
    const double columnWidth = kForestWidth / kCompartments;
    const double stripWidth = columnWidth / kGroupsPerStand;
    const double halfHeight = kForestHeight / 2;
    // Older stands darker; one colour per stand group so the strips stand apart.
    const std::int32_t greens[kGroupsPerStand] = {Packed(6, 16, 5), Packed(10, 21, 7), Packed(16, 26, 11)};
    for (int c = 0; c < kCompartments; ++c)
        for (int d = 0; d < 2; ++d)
            for (int g = 0; g < kGroupsPerStand; ++g)
            {
                const std::string dilec(1, char('A' + d));
                Tgis_PorostniSkupina* group =
                    forest->FindOrCreateSkupinaPath(kLhc, kLs, c + 1, dilec, "1", std::to_string(g + 1));
                const double x = kForestMinX + c * columnWidth + g * stripWidth;
                const double y = kForestMinY + (d == 0 ? halfHeight : 0);
                group->SetGeometry(Rectangle(x, y, stripWidth, halfHeight));
                group->SetBarva(greens[(g + c + d) % kGroupsPerStand]);
                group->SetZnacka(1);
                layer.AddAndUpdateRect(group);
            }
    forest->SetUpdateAll(true);
    return forest;
}

Tgis_Majitele* MakeOwners()
{
    auto* owners = kernel::NewElement<Tgis_Majitele>();
    owners->SetName("Majitele");
    Tgis_Majitel* town = owners->FindOrCreateMajitel("1");
    town->SetPrijmeni("Obec Lhota");
    Tgis_Majitel* person = owners->FindOrCreateMajitel("2");
    person->SetJmeno("Jan");
    person->SetPrijmeni("Novák");
    owners->SetActualMajitel(nullptr);
    return owners;
}

/// Parcel numbers run 101.. row by row from the south-west; the parcels that the forest covers are forest land
/// (culture 10, PUPFL) of the municipality in group 1, the others arable land (culture 2) of Jan Novák in group 2.
Tgis_ParcelModel* MakeParcels(Tgis_Majitele& owners, TRectEntity& layer)
{
    auto* model = kernel::NewElement<Tgis_ParcelModel>();
    model->SetName("PAR");
    Tgis_Katastr* area = model->FindOrCreateKatastr(kKatastr);
    area->SetNazev("Lhota");
    area->SetGeometry(
        Rectangle(kParcelMinX, kParcelMinY, kParcelColumns * kParcelSide, kParcelRows * kParcelSide));
    Tgis_SkupinaParcel* forestGroup = area->FindOrCreateSkupinaParcel(1);
    Tgis_SkupinaParcel* fieldGroup = area->FindOrCreateSkupinaParcel(2);
    for (int i = 0; i < kParcelColumns * kParcelRows; ++i)
    {
        const int column = i % kParcelColumns;
        const int row = i / kParcelColumns;
        const bool forestLand = column > 0 && column < kParcelColumns - 1 && row > 0 && row < kParcelRows - 1;
        Tgis_SkupinaParcel* group = forestLand ? forestGroup : fieldGroup;
        Tgis_Parcela* parcel = area->FindOrCreateParcela(101 + i, 0, group, -1);
        parcel->SetLV(forestLand ? 10001 : 10002);
        parcel->SetKultura(forestLand ? 10 : 2);
        parcel->SetPUPFL(forestLand);
        parcel->SetVymera(kParcelSide * kParcelSide / 10000);
        const double x = kParcelMinX + column * kParcelSide;
        const double y = kParcelMinY + row * kParcelSide;
        const int parts = i == kTwoPartParcel ? 2 : 1;
        for (int p = 0; p < parts; ++p)
        {
            const double width = kParcelSide / parts;
            Tgis_ParcelaCast* part = parcel->NewParCast();
            part->SetGeometry(Rectangle(x + p * width, y, width, kParcelSide));
            part->SetVymera(width * kParcelSide / 10000);
            part->SetParZar(true);
            part->SetBarva(forestLand ? Packed(24, 27, 20) : Packed(30, 28, 18));
            part->SetZnacka(1);
            layer.AddAndUpdateRect(part);
        }
    }
    // A group's owner goes to the parcels and parts the group holds by then.
    forestGroup->SetMajitel(owners.FindMajitel("1"));
    fieldGroup->SetMajitel(owners.FindMajitel("2"));
    owners.SetActualMajitel(nullptr);
    // The extents of the lists, groups and areas, by which the selectors find a part under a point.
    model->SetUpdateAll(true);
    model->ResetAndUpdate();
    return model;
}

} // namespace

TRectEntity* MakeDemoData()
{
    auto* data = kernel::NewElement<TRectEntity>();
    data->SetName("DATA");
    auto* version = kernel::NewElement<TVersionInfoElement>();
    version->SetName("Version");
    version->SetMajorVersion(1);
    version->SetMinorVersion(0);
    data->AddElement(version);
    Tgis_Majitele* owners = MakeOwners();
    data->AddElement(owners);
    // The map draws the layers in list order: the parcels first, so that the forest lies on them.
    auto* parcelLayer = kernel::NewElement<TRectEntity>();
    parcelLayer->SetName("Parcely");
    data->AddElement(MakeParcels(*owners, *parcelLayer));
    auto* standLayer = kernel::NewElement<TRectEntity>();
    standLayer->SetName("Porosty");
    data->AddElement(MakeForest(*standLayer));
    data->AddAndUpdateRect(parcelLayer);
    data->AddAndUpdateRect(standLayer);
    data->ResetAndUpdate();
    return data;
}

void WriteDemoParcelTable(const std::string& folder)
{
    using platform::db::FieldType;
    platform::db::Session session;
    platform::db::Table table(session);
    table.SetDatabaseName(folder);
    table.SetTableName("Parcely.DBF");
    table.SetTableType(platform::db::TableType::ttDBase);
    table.CreateTable({{"KU_KOD", FieldType::ftInteger, 8},
                       {"PARCIS", FieldType::ftInteger, 8},
                       {"PARPOD", FieldType::ftInteger, 4},
                       {"VYMERA", FieldType::ftFloat, 12, 4},
                       {"KULTURA", FieldType::ftInteger, 4},
                       {"LV", FieldType::ftInteger, 8},
                       {"VLASTNIK", FieldType::ftString, 10}});
    table.Open();
    for (int i = 0; i <= kParcelColumns * kParcelRows; ++i)
    {
        const int column = i % kParcelColumns;
        const int row = i / kParcelColumns;
        const bool forestLand = column > 0 && column < kParcelColumns - 1 && row > 0 && row < kParcelRows - 1;
        double vymera = kParcelSide * kParcelSide / 10000;
        int kultura = forestLand ? 10 : 2;
        int lv = forestLand ? 10001 : 10002;
        // The land register differs from the map in a few places: an area measured anew, a field afforested and
        // sold, and a parcel (121) the map does not have yet.
        if (i == 6)
            vymera = 6.3125;
        if (i == 4)
        {
            kultura = 10;
            lv = 10001;
        }
        table.Append();
        table.FieldByName("KU_KOD").SetAsInteger(kKatastr);
        table.FieldByName("PARCIS").SetAsInteger(101 + i);
        table.FieldByName("PARPOD").SetAsInteger(0);
        table.FieldByName("VYMERA").SetAsFloat(i == kParcelColumns * kParcelRows ? 0.42 : vymera);
        table.FieldByName("KULTURA").SetAsInteger(kultura);
        table.FieldByName("LV").SetAsInteger(lv);
        table.FieldByName("VLASTNIK").SetAsString(lv == 10001 ? "1" : "2");
        table.Post();
    }
    table.Close();
}

} // namespace demodata
