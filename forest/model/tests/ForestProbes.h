#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <cstdint>
#include <string>
#include <vector>

/** A compartment set as the model's collections are made: element class and prefix set in Create(). */
class TOddProbeMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TOddProbeMN)

    void Create() override;
};

/** A set of TXmlProbe elements with the prefix "X", for the queries by property. */
class TXmlProbeMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TXmlProbeMN)

    void Create() override;
};

/** A forest element that reports records marked for deletion when told to. */
class TSmazanyProbe : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TSmazanyProbe)

    bool GetMaSmazany() override { return smazany; }

    bool smazany = false;
};

/** A forest-unit header with its code, to be named "TLHC" as the climbs expect. */
class TLhcProbe : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLhcProbe)

    std::int32_t GetLHC_KOD() const { return m_kod; }
    void SetLHC_KOD(std::int32_t kod) { m_kod = kod; }

private:
    std::int32_t m_kod = 0;
};

/**
 * A forest element with the kinds of properties the exchange XML fills: a number, a text whose setter refuses the
 * value "bad", a value published twice (Plocha and Plocha_XML) and a real to total.
 */
class TXmlProbe : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TXmlProbe)

    std::int32_t GetVyska() const { return m_vyska; }
    void SetVyska(std::int32_t value) { m_vyska = value; }
    const std::string& GetDruh() const { return m_druh; }
    void SetDruh(const std::string& value);
    double GetPlocha() const { return m_plocha; }
    void SetPlocha(double value) { m_plocha = value; }
    const std::string& GetPlocha_XML() const { return m_plochaXml; }
    void SetPlocha_XML(const std::string& value) { m_plochaXml = value; }

private:
    std::int32_t m_vyska = 0;
    std::string m_druh;
    double m_plocha = 0.0;
    std::string m_plochaXml;
};

/**
 * A forest element that fails while a tree holding it is written: while `selhat` is set, asking for its children
 * a second time raises (a writer numbers the tree first, then writes it, so the failure comes half-way).
 */
class TVadnyProbe : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TVadnyProbe)

    TElement* Get(int index) const override;

    static inline bool selhat = false;
    mutable int dotazy = 0;
};

/** A forest element that publishes its full designation, as the model's elements do. */
class TOznacenyProbe : public TXmlProbe
{
public:
    QUORDA_ELEMENT_CLASS(TOznacenyProbe)

    std::string GetCeleOznaceni() const { return "ODD 12 / a"; }
};

/// The names of an entity's children, in order.
inline std::vector<std::string> ChildNames(const TEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}
