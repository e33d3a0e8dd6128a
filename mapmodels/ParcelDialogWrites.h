#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TElement;
class TGeometry;
class Tgis_Katastr;
class Tgis_Majitel;
class Tgis_Majitele;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

/**
 * What the parcel and cadastral-area dialogs do with the model, apart from their windows: the values their
 * fields show for an element, and the writes of their OK paths from the texts of those fields. Texts that are
 * no numbers count as 0.
 */
namespace mapmodels::dialogs {

/// The texts and check boxes of the parcel dialog.
struct ParcelFields
{
    std::string ku, skParc, kategorie, vlastnik;
    std::string vymera, pcVymera;
    std::string cislo, podlomeni, katuzeKodPuv, atrPuv, lv, lvc, kultura, pkcis, pkpod, pkDil, superId;
    std::string poznamka;
    bool pupfl = false, pupflc = false, parZar = false, gp = false, nep = false, isKuMajitel = false;
};

/// The kind of parcel numbering shown as PAR_SKU_KN: 1 or 2 plain, 4 or 5 with a PK number, 6 or 7 graphic
/// allocation, 3 NEP.
int ParSkuKn(const std::string& cislo, const std::string& pkcis, bool gp, bool nep);

/// How the owner box shows its text.
enum class OwnerLook
{
    none,    ///< empty or "0": red
    known,   ///< an owner of the list: normal colour, with name and address
    unknown, ///< no owner of that number yet: lime
};
OwnerLook LookOfOwner(Tgis_Majitele* owners, const std::string& number, std::string& nameAndAddress);

/// The hint of the owner box: name and address, or one block per person's share of the owner's title deed;
/// "Bez majitele!" without an owner.
std::string OwnerHint(Tgis_Majitel* owner);

/// The fields as the dialog shows an existing part.
ParcelFields FieldsOfPart(Tgis_ParcelaCast& part);

/// The parcel-mode OK path: files a new area (`part` none, `geometry` its drawing) or changes the part, then writes
/// the fields; answers the part.
Tgis_ParcelaCast* WriteParcelPart(Tgis_ParcelModel& model, Tgis_Majitele* owners, const ParcelFields& fields,
                                  Tgis_ParcelaCast* part, TGeometry* geometry, std::int32_t color);

/// The group-mode OK path for a new area (`group` none) or an existing group; answers the group written.
/// `areaOnly` moves only the edited `geometry` to another group; `onlyMove` merges the group into the one of the
/// number (for a new area it files the area as a new area is filed otherwise).
Tgis_SkupinaParcel* WriteParcelGroup(Tgis_ParcelModel& model, const ParcelFields& fields, Tgis_SkupinaParcel* group,
                                     TGeometry* geometry, bool areaOnly, bool onlyMove, std::int32_t color);

/// The texts of the cadastral-area dialog.
struct AreaFields
{
    std::string ku, cislo_, nazev, orp, orpNazev, kraj, krajNazev, vlastnik;
};

AreaFields FieldsOfArea(Tgis_Katastr& area);

/// The cadastral-area OK path for a new area (`area` none) or an existing one; answers the area written.
Tgis_Katastr* WriteCadastralArea(Tgis_ParcelModel& model, Tgis_Majitele* owners, const AreaFields& fields,
                                 Tgis_Katastr* area, TGeometry* geometry, bool areaOnly, std::int32_t color);

/// Writes the grid's values into the named properties of the element (a missing value writes the empty text); a
/// map object without dynamic properties gets a set first.
void WriteNamedProperties(TElement& element, const std::vector<std::string>& names,
                          const std::vector<std::string>& values);

/// The comma-separated names, trimmed, without empty ones.
std::vector<std::string> SplitNames(const std::string& commaSeparated);

} // namespace mapmodels::dialogs
