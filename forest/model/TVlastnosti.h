#pragma once

#include "forest/model/PropertyColours.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>
#include <string_view>

/**
 * One entry of an element's property-colour list: the field colour of one property, named by its list with the
 * prefix "VLAS", a blank and the property name.
 */
class TVlastnosti : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TVlastnosti)

    void Create() override;
    /// Stores the name and tells the sets that hold the entry, so that they find it by name through their index.
    void SetName(const std::string& name) override;

    forest::Barva GetUklBarva() const { return m_uklBarva; }
    void SetUklBarva(forest::Barva barva) { m_uklBarva = barva; }
    /// The code of the colour (forest::BarvaNaKod).
    std::int32_t GetBarva_cis() const { return forest::BarvaNaKod(m_uklBarva); }
    std::int32_t GetZnacka() const { return m_znacka; }
    void SetZnacka(std::int32_t znacka) { m_znacka = znacka; }

private:
    forest::Barva m_uklBarva = forest::clInfoBk;
    std::int32_t m_znacka = 0;
};

/** The property-colour list of one forest element: a child of the element, one TVlastnosti per property. */
class TVlastnostiMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TVlastnostiMN)

    void Create() override;

    /// The entry of the property (name in any case), nil when there is none; the current entry stays. Callers
    /// that read several colours of one element take the list once and ask it here.
    TVlastnosti* Zaznam(std::string_view propertyName);
    /// The colour of the property's entry; cl3DLight without one.
    forest::Barva Barva(std::string_view propertyName);
};

/**
 * One column of the data-entry grid built from the published properties of a forest class. It publishes nothing;
 * the grid reads its fields. DruhHodnoty, MaxDelka and MaxDesetin are for the grid's editor and stay zero here.
 */
class TVlastnostiSloupcu : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TVlastnostiSloupcu)

    std::string nadpis;
    std::string jmenoVlastnosti;
    std::int32_t poradi = 0;          ///< among the visible columns; −1 when hidden
    std::int32_t indexVlastnosti = 0; ///< in the class's published list, ancestors first
    std::int32_t sirka = 0;           ///< pixels
    bool viditelny = false;
    std::uint8_t zarovnani = 0;
    std::int32_t maxDelka = 0;   ///< 0: no limit
    std::int32_t maxDesetin = 0; ///< 0: no limit
    char druhHodnoty = 0;        ///< 'I', 'A', 'F' or 0 for any text

    // Accessors safe on a nil column: texts read "neni", numbers −1, visibility false; writes do nothing.
    static std::string Nadpis(const TVlastnostiSloupcu* column);
    static std::string JmenoVlastnosti(const TVlastnostiSloupcu* column);
    static std::int32_t Poradi(const TVlastnostiSloupcu* column);
    static std::int32_t IndexVlastnosti(const TVlastnostiSloupcu* column);
    static std::int32_t Sirka(const TVlastnostiSloupcu* column);
    static bool Viditelny(const TVlastnostiSloupcu* column);
    static void NastavNadpis(TVlastnostiSloupcu* column, const std::string& text);
    static void NastavJmenoVlastnosti(TVlastnostiSloupcu* column, const std::string& name);
    static void NastavPoradi(TVlastnostiSloupcu* column, std::int32_t order);
    static void NastavIndexVlastnosti(TVlastnostiSloupcu* column, std::int32_t index);
    static void NastavSirku(TVlastnostiSloupcu* column, std::int32_t width);
    static void NastavViditelny(TVlastnostiSloupcu* column, bool visible);
};

/** The column list of a grid: TVlastnostiSloupcu with the prefix "SLOUP". */
class TVlastnostiSloupcuMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TVlastnostiSloupcuMN)

    void Create() override;
    /**
     * The list with one visible column, 80 pixels wide, per published property of `cls` that follows LastIndex,
     * in declaration order, titled and keyed by the property name (built from a temporary instance of the class).
     * The caller owns it.
     */
    static TVlastnostiSloupcuMN* ProTridu(const kernel::ElementClass& cls);

    /// Each visible column gets the number of visible columns before it, each hidden one −1.
    void PrecislujViditelne();
    std::int32_t GetPocetViditelnych() const { return m_pocetViditelnych; }

private:
    std::int32_t m_pocetViditelnych = 0;
};
