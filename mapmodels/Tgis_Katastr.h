#pragma once

#include "kernel/Ref.h"
#include "mapmodels/Tgis_KatastralElement.h"

#include <cstdint>
#include <string>

class Tgis_KParcely;
class Tgis_Parcela;
class Tgis_SkupinaParcel;
class Tgis_SkupinyParcel;

/**
 * A cadastral area (katastrální území): named by its code, it holds one list of its parcel groups and one list of
 * all its parcels. Both lists are children found by class on first access and cached; the cache counts only while
 * the area still holds the list. Parcels and groups are found through the lists' indexes, which answer the first
 * match in list order.
 */
class Tgis_Katastr : public Tgis_KatastralElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Katastr)

    std::string GetName() const override { return std::to_string(GetCislo()); }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }

    // --- Operations ---
    bool NoParcely() const;
    bool NoSkupinyParcel() const;
    /// The first parcel of the parcel list with the numbers (and the former area code when not negative).
    Tgis_Parcela* FindParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv);
    /// FindParcela; when none, a new parcel (former area code 0 for a negative argument) added to the parcel
    /// list and filed into `group` when the group lies in this area.
    Tgis_Parcela* FindOrCreateParcela(std::int32_t parcis, std::int32_t parpod, Tgis_SkupinaParcel* group,
                                      std::int32_t katuzeKodPuv);
    Tgis_SkupinaParcel* FindSkupinaParcel(std::int32_t cislo);
    Tgis_SkupinaParcel* FindOrCreateSkupinaParcel(std::int32_t cislo);
    /// Group 0 for "0" and the empty text; else the first group whose comment equals the text without regard to
    /// case.
    Tgis_SkupinaParcel* FindSkupinaParcelByComment(const std::string& comment);
    /// FindOrCreateSkupinaParcel(0) for "0" and the empty text; else the group of the comment, or a new one with
    /// that comment numbered one above the highest group number of the area (1 in an area without groups), so
    /// that its number finds it.
    Tgis_SkupinaParcel* FindOrCreateSkupinaParcelByComment(const std::string& comment);

    // --- Child lists (created when an addition needs them) ---
    Tgis_SkupinyParcel* GetSkupinyParcel() const;
    void SetSkupinyParcel(Tgis_SkupinyParcel* list);
    Tgis_KParcely* GetParcely() const;
    void SetParcely(Tgis_KParcely* list);
    Tgis_SkupinyParcel* NeedSkupinyParcel();
    Tgis_KParcely* NeedParcely();
    void SetNextSkupinaParcel(Tgis_SkupinaParcel* group);
    void SetNextParcela(Tgis_Parcela* parcel);

    // --- Published accessors ---
    std::int32_t GetKU_KOD() const { return GetCislo(); }
    void SetKU_KOD(std::int32_t kod) { SetCislo(kod); }
    std::int32_t GetKU_KOD_() const { return m_kuKod_; }
    void SetKU_KOD_(std::int32_t kod) { m_kuKod_ = kod; }
    /// Exchanges Cislo and KU_KOD_, whatever value is written.
    void SetSwapCislo(bool);
    const std::string& GetNazev() const { return m_nazev; }
    void SetNazev(const std::string& nazev) { m_nazev = nazev; }
    std::int32_t GetORP() const { return m_orp; }
    void SetORP(std::int32_t orp) { m_orp = orp; }
    const std::string& GetORP_Nazev() const { return m_orpNazev; }
    void SetORP_Nazev(const std::string& nazev) { m_orpNazev = nazev; }
    const std::string& GetKraj() const { return m_kraj; }
    void SetKraj(const std::string& kraj) { m_kraj = kraj; }
    const std::string& GetKraj_Nazev() const { return m_krajNazev; }
    void SetKraj_Nazev(const std::string& nazev) { m_krajNazev = nazev; }
    const std::string& GetPoznamka() const { return m_poznamka; }
    void SetPoznamka(const std::string& poznamka) { m_poznamka = poznamka; }

protected:
    void KeyChanged() override;

private:
    std::string m_nazev;
    mutable kernel::Ref<Tgis_SkupinyParcel> m_skupinyParcel;
    mutable kernel::Ref<Tgis_KParcely> m_parcely;
    std::int32_t m_kuKod_ = 0;
    std::int32_t m_orp = 0;
    std::string m_orpNazev;
    std::string m_krajNazev;
    std::string m_kraj;
    std::string m_poznamka;
};

namespace mapmodels {

/**
 * The child list of class T that `holder` keeps, through the cached reference `cache`: the cache counts only while
 * the list lives and the holder still holds it; otherwise the first child of the class is looked up and cached.
 */
template <class T> T* CachedChildList(const TEntity& holder, kernel::Ref<T>& cache)
{
    if (T* cached = cache.Get(); cached && cached->IsMyOwner(&holder))
        return cached;
    T* found = holder.FindElementClass<T>();
    cache = found;
    return found;
}

/// The cached list, created and added to `holder` when it is missing.
template <class T> T* NeedChildList(TEntity& holder, kernel::Ref<T>& cache)
{
    if (T* list = CachedChildList(holder, cache))
        return list;
    T* created = kernel::NewElement<T>();
    holder.AddElement(created);
    cache = created;
    return created;
}

/// Replaces the holder's list: the old one goes through FreeElement (freed unless others keep it), the new one
/// is added unless the holder holds it already.
template <class T> void ExchangeChildList(TEntity& holder, kernel::Ref<T>& cache, T* replacement)
{
    T* current = CachedChildList(holder, cache);
    if (current == replacement)
        return;
    if (current)
        holder.FreeElement(current);
    if (replacement && !replacement->IsMyOwner(&holder))
        holder.AddElement(replacement);
    cache = replacement;
}

} // namespace mapmodels
