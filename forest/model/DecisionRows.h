#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <array>
#include <cstdint>
#include <string>

/**
 * The administrative decisions about stands: one row per decision with its file reference, kind and type, the
 * parties, its dates and validity. The type's name comes from the unit's decision types.
 */
class TRadekRozhodnuti : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TRadekRozhodnuti)

    /// The text fields that only hold what they are given, in the order of their properties.
    enum Text
    {
        CisJedn,
        Vec,
        Zadatel,
        Datum_Podani,
        Datum_vydani,
        Datum_Doruceni,
        Datum_Odvolani,
        Datum_Vyrizeni_Odvolani,
        Datum_Pravni_moc,
        Platnost_OD,
        Platnost_DO,
        Poznamka,
        kTextCount
    };

    template <Text F> const std::string& GetText() const { return m_texts[F]; }
    template <Text F> void SetText(const std::string& text) { m_texts[F] = text; }

    std::int32_t GetODD() const { return m_odd; }
    void SetODD(std::int32_t value) { m_odd = value; }
    const std::string& GetDIL() const { return m_dil; }
    void SetDIL(const std::string& text) { m_dil = text; }
    const std::string& GetPOR() const { return m_por; }
    void SetPOR(const std::string& text) { m_por = text; }
    const std::string& GetPSK() const { return m_psk; }
    void SetPSK(const std::string& text) { m_psk = text; }
    const std::string& GetMAJ_KOD() const { return m_majKod; }
    void SetMAJ_KOD(const std::string& text) { m_majKod = text; }
    std::int32_t GetMAJ_DRUH() const { return m_majDruh; }
    void SetMAJ_DRUH(std::int32_t value) { m_majDruh = value; }
    /// The decision kind; "S" (a decision about stands) while none is stored.
    std::string GetDruhRozh() const { return m_druhRozh.empty() ? "S" : m_druhRozh; }
    void SetDruhRozh(const std::string& text) { m_druhRozh = text; }
    std::int32_t GetTypRozh() const { return m_typRozh; }
    void SetTypRozh(std::int32_t value) { m_typRozh = value; }
    /// The name of the decision type in the unit's decision types; "nil" for a row outside any unit.
    std::string GetTypRozh_nazev();

    /// The compartment padded with blanks to four characters, then sub-compartment, stand and stand group.
    std::string GetOddDilPorPsk() const;
    /// The same padded with '-', so that the keys stay readable where blanks are dropped.
    std::string GetOddDilPorPskMinus() const;
    /// The kind followed by the type number, without blanks: the key of the decision types.
    std::string GetJedinecnyTyp() const;

private:
    std::array<std::string, kTextCount> m_texts;
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_por;
    std::string m_psk;
    std::string m_majKod;
    std::int32_t m_majDruh = 0;
    std::string m_druhRozh;
    std::int32_t m_typRozh = 0;
};

class TRadekRozhodnutiMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TRadekRozhodnutiMN)
    void Create() override;
};
