#pragma once

#include "kernel/Ref.h"
#include "mapmodels/Tgis_KatastralElement.h"

#include <cstdint>
#include <string>

class TForest_ParcelConnectionEntity;
class TForest_ParcelDetailConnectionEntity;
class Tgis_ParCasti;
class Tgis_Parcela;
class Tgis_ParcelaCast;
class Tgis_Parcely;

/**
 * A parcel group (skupina parcel): the unit in which the forest plan treats ownership. It holds a list of whole
 * parcels and a list of single parts of parcels whose parcel is split among groups; both are children found by
 * class on first access and cached while the group still holds them. It is named by its number; its comment is
 * its text key. Its area is the owner of its group list.
 */
class Tgis_SkupinaParcel : public Tgis_ParcelaElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_SkupinaParcel)

    std::string GetName() const override { return std::to_string(GetCislo()); }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }

    // --- Overrides ---
    /// The area's owner when the area has one, else the owner of the first part.
    Tgis_Majitel* GetMajitel() const override;
    /// Written to every parcel of the parcel list and every part of the part list.
    void SetMajitel(Tgis_Majitel* owner) override;
    /// Every parcel is SameMajitel and every parcel and part reads the group's owner.
    bool GetSameMajitel() const override;
    Tgis_Katastr* GetKatastr() const override;
    std::int32_t GetSKUPAR_CIS() const override { return GetCislo(); }
    std::string GetSKUPAR_Comment() const override { return m_comment; }
    void SetSKUPAR_Comment(const std::string& comment) override { SetComment(comment); }
    void SetSKUPAR_CIS(std::int32_t cislo) override { SetCislo(cislo); }

    // --- Child lists ---
    Tgis_Parcely* GetParcely() const;
    void SetParcely(Tgis_Parcely* list);
    Tgis_ParCasti* GetParCasti() const;
    void SetParCasti(Tgis_ParCasti* list);
    /// Adds a parcel to the parcel list (created when missing), growing the list's extent.
    void SetNextParcela(Tgis_Parcela* parcel);
    /// Adds a part to the part list in the same way.
    void SetNextParCast(Tgis_ParcelaCast* part);
    /// Takes the parcel out of the parcel list.
    void RemoveParcela(Tgis_Parcela* parcel);
    /// Takes the part out of the part list.
    void RemoveParCast(Tgis_ParcelaCast* part);
    bool GetNoParcela() const;
    bool GetNoParcast() const;
    /// The first element of the part list, else the first part of the first parcel of the parcel list.
    Tgis_ParcelaCast* FirstParCast() const;

    // --- Links to the forest model ---
    /// The stands that lie in the group ("SKP_Porosty").
    TForest_ParcelConnectionEntity* GetPorosty() const;
    void SetPorosty(TForest_ParcelConnectionEntity* list);
    /// The stand groups that lie in the group by a link of their own ("SKP_Skupiny").
    TForest_ParcelDetailConnectionEntity* GetSkupiny() const;
    void SetSkupiny(TForest_ParcelDetailConnectionEntity* list);
    /// Links a stand (the list created when missing) unless it is linked already; anything else is ignored.
    void SetNextPorost(TElement* stand);
    /// Links a stand group in the same way.
    void SetNextSkupina(TElement* group);
    void RemovePorost(TElement* stand);
    void RemoveSkupina(TElement* group);
    bool GetNoPorosty() const;
    bool GetNoSkupiny() const;
    bool GetForestConnected() const { return !GetNoPorosty() || !GetNoSkupiny(); }
    /// True drops both link lists; the linked units stay in the forest tree.
    void SetDisconnect(bool disconnect);

    // --- Published accessors ---
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment);
    /// LV and LVC of the first part; 0 without.
    std::int32_t GetLV() const;
    std::int32_t GetLVc() const;

protected:
    void KeyChanged() override;

private:
    mutable kernel::Ref<Tgis_Parcely> m_parcely;
    mutable kernel::Ref<Tgis_ParCasti> m_parCasti;
    mutable kernel::Ref<TForest_ParcelConnectionEntity> m_porosty;
    mutable kernel::Ref<TForest_ParcelDetailConnectionEntity> m_skupiny;
    std::string m_comment;
};
