#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TRectEntity;
class Tgis_Katastr;
class Tgis_Parcela;
class Tgis_SkupinaParcel;

/**
 * Walks every parcel group of a parcel model (`Input`), cadastral area by cadastral area, and lists suspicious
 * groups in the output entity "SKP": groups with zero-area or split parcels ("Multi Parcela", or "Zero Parcela"
 * when the list is made while `ByMultiParcela` is off), groups whose geometry is several areas ("Multi") and
 * groups whose recorded area departs from their geometry beyond the cadastral tolerance ("Deviation").
 * `Reset_KVALP_Vymera` recomputes each group's recorded area from its parcels and marks its quality (1 computed,
 * 4 doubtful).
 *
 * The walk is the frame of the checking and balancing tools: they override the three steps below. The output and
 * its lists stay children of the tool and gather results over repeated runs.
 */
class TFindSKPInParcelModel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindSKPInParcelModel)
public:
    // --- Virtual slots added by the walk, in slot order ---
    /// Examines one group.
    virtual void TestSkupinaParcel(Tgis_SkupinaParcel* group);
    /// Runs before the groups of an area; nothing here.
    virtual void StartKatastr(Tgis_Katastr* area);
    /// Runs before the walk; nothing here.
    virtual void StartTest();

    void DoIt() override;

    // --- Published accessors ---
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetaPlochaDigit() const { return m_plochaDigit; }
    void SetaPlochaDigit(std::int32_t digit) { m_plochaDigit = digit; }
    std::int32_t GetaSKPDigit() const { return m_skpDigit; }
    void SetaSKPDigit(std::int32_t digit) { m_skpDigit = digit; }
    bool GetByZeroParcela() const { return m_byZeroParcela; }
    void SetByZeroParcela(bool flag) { m_byZeroParcela = flag; }
    bool GetByMultiParcela() const { return m_byMultiParcela; }
    void SetByMultiParcela(bool flag) { m_byMultiParcela = flag; }
    bool GetByMultiArea() const { return m_byMultiArea; }
    void SetByMultiArea(bool flag) { m_byMultiArea = flag; }
    bool GetByDeviation() const { return m_byDeviation; }
    void SetByDeviation(bool flag) { m_byDeviation = flag; }
    bool GetReset_KVALP_Vymera() const { return m_resetKvalpVymera; }
    void SetReset_KVALP_Vymera(bool flag) { m_resetKvalpVymera = flag; }
    bool GetDontUsePARVYM() const { return m_dontUseParVym; }
    void SetDontUsePARVYM(bool flag) { m_dontUseParVym = flag; }

protected:
    /// The output entity "SKP", made a child of the tool when there is none.
    TEntity* ResultEntity();
    /// The output's child list of that name (without regard to case), made when missing.
    TRectEntity* ResultList(const std::string& name);
    /// Lists the element in the list and grows the list's extent by it.
    static void PutInto(TRectEntity* list, TElement* element);
    /// "Katastr " and the name of the area being walked.
    const std::string& KatastrLabel() const { return m_katastrLabel; }
    /// The recorded area of a parcel: its own, or with DontUsePARVYM the sum of its parts'.
    double ParcelVymera(const Tgis_Parcela& parcel) const;
    /// The rounding positions with 0 read as −4, limited to the meaningful range.
    std::int8_t SKPDigit() const;
    std::int8_t PlochaDigit() const;

private:
    /// The list kept in `cache`, made with `name` when the cache holds none that still belongs to the output.
    TRectEntity* CachedList(kernel::Ref<TRectEntity>& cache, const std::string& name);
    void MarkDoubtful(Tgis_SkupinaParcel& group, bool dropVymera) const;
    bool ParcelHit(const Tgis_SkupinaParcel& group) const;

    std::string m_comment;
    std::int32_t m_plochaDigit = -4;
    std::int32_t m_skpDigit = -4;
    bool m_byZeroParcela = false;
    bool m_byMultiParcela = false;
    bool m_byMultiArea = false;
    bool m_byDeviation = false;
    bool m_resetKvalpVymera = false;
    bool m_dontUseParVym = false;
    std::string m_katastrLabel;
    kernel::Ref<TRectEntity> m_parcelaList;
    kernel::Ref<TRectEntity> m_multiList;
    kernel::Ref<TRectEntity> m_deviationList;
};
