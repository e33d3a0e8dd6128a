#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "mapmodels/FirstMatchIndex.h"
#include "mapmodels/Tgis_KatastralElement.h"

#include <cstdint>
#include <string>

class Tgis_Katastr;
class Tgis_Parcela;
class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

/**
 * The parcel model: the map-side picture of the land register for the forest owners of a project. Its elements
 * are the cadastral areas. It keeps a chain of current elements (area → group → parcel → part) and addresses
 * elements by their numbers, by the text form of a parcel number and by the comment of a group, creating missing
 * ones on request (AutoCreate decides for the key properties written by scripts).
 *
 * Setting a cursor clears every cursor below it; a find whose key equals the current element returns it at once
 * and leaves the lower cursors alone. The cursors are checked references, so none of them ever answers a freed
 * element. Only Version and AutoCreate are stored: a loaded model starts with empty cursors. Areas are found by
 * number through an index that answers as a scan of the areas in order would.
 */
class Tgis_ParcelModel : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ParcelModel)

    /// Clears the cursors first, then frees the areas.
    void FreeAll() override;
    void AddElement(TElement* element) override;
    void RemoveElement(TElement* element) override;
    /// An area of the model has a new number.
    void AreaKeyChanged(Tgis_Katastr* area);

    // --- Operations ---
    Tgis_Katastr* FindKatastr(std::int32_t cislo);
    Tgis_Katastr* FindOrCreateKatastr(std::int32_t cislo);
    Tgis_SkupinaParcel* FindSkupinaParcel(std::int32_t cislo);
    Tgis_SkupinaParcel* FindOrCreateSkupinaParcel(std::int32_t cislo);
    Tgis_SkupinaParcel* FindSkupinaParcelByComment(const std::string& comment);
    Tgis_SkupinaParcel* FindOrCreateSkupinaParcelByComment(const std::string& comment);
    /// The parcel of the current area, made current, with the group cursor moved to its group.
    Tgis_Parcela* FindParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv);
    /// The current area's find-or-create (filing a new parcel into the current group when that lies in the area),
    /// made current; the group cursor stays.
    Tgis_Parcela* FindOrCreateParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv);
    /// A new part of the current parcel, made current; none (and the part cursor cleared) without a parcel.
    Tgis_ParcelaCast* NewParCast();
    Tgis_ParcelaCast* FindParCastByPK(std::int32_t pkcis, std::int32_t pkpod, bool gp, bool checkGp);
    Tgis_ParcelaCast* FindParCastByPKDil(std::int32_t pkcis, std::int32_t pkpod, std::int32_t pkDil, bool gp,
                                         bool checkGp);
    Tgis_ParcelaCast* FindParCastByDil(std::int32_t pkDil, bool gp, bool checkGp);

    // --- Cursors ---
    Tgis_Katastr* GetActualKatastr() const;
    void SetActualKatastr(Tgis_Katastr* katastr);
    Tgis_SkupinaParcel* GetActualSkupinaParcel() const;
    void SetActualSkupinaParcel(Tgis_SkupinaParcel* group);
    Tgis_Parcela* GetActualParcela() const;
    void SetActualParcela(Tgis_Parcela* parcel);
    Tgis_ParcelaCast* GetActualParCast() const;
    void SetActualParCast(Tgis_ParcelaCast* part);

    // --- Published accessors ---
    std::int32_t GetKatastr_Cislo() const;
    void SetKatastr_Cislo(std::int32_t cislo);
    std::int32_t GetSkupinaParcel_Cislo() const;
    void SetSkupinaParcel_Cislo(std::int32_t cislo);
    std::string GetSkupinaParcel_Comment() const;
    void SetSkupinaParcel_Comment(const std::string& comment) { FindSkupinaParcelByComment(comment); }
    /// "PARCIS/PARPOD" of the current parcel; empty without.
    std::string GetParcela_CisloPodlomeni() const;
    /// Addresses a parcel by "PARCIS/PARPOD\KATUZE_KOD_PUV" (both later parts optional; see the source).
    void SetParcela_CisloPodlomeni(const std::string& text);
    std::string GetParCastPK_CisloPodlomeni() const;
    void SetParCastPK_CisloPodlomeni(const std::string& text);
    /// Recomputes the extents of the whole model, whatever value is written.
    void SetUpdateAll(bool);
    /// Sorts areas, groups, parcels and parts, whatever value is written.
    void SetSort(bool);
    /// True drops every link between the groups and the forest units.
    void SetDisconnect(bool disconnect);
    bool GetFullTest() const { return m_fullTest; }
    void SetFullTest(bool flag) { m_fullTest = flag; }
    std::int32_t GetVersion() const { return m_version; }
    void SetVersion(std::int32_t version) { m_version = version; }
    bool GetAutoCreate() const { return m_autoCreate; }
    void SetAutoCreate(bool flag) { m_autoCreate = flag; }

private:
    kernel::Ref<Tgis_Katastr> m_actualKatastr;
    kernel::Ref<Tgis_Parcela> m_actualParcela;
    kernel::Ref<Tgis_SkupinaParcel> m_actualSkupinaParcel;
    bool m_fullTest = false;
    kernel::Ref<Tgis_ParcelaCast> m_actualParCast;
    std::int32_t m_version = 0;
    bool m_autoCreate = false;
    mapmodels::NumberedChildren<Tgis_Katastr, &Tgis_KatastralElement::GetCislo> m_areas; ///< the areas by number
};
