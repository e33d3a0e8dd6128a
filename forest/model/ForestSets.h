#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TRadekLHEvidence.h"

#include <string>

class TBezlesi;
class TDilec;
class TDrevina;
class TEtaz;
class TJinyPozemek;
class TOddeleni;
class TOstatni;
class TPorost;
class TPorostniSkupina;
class TPoskozeni;
class TZalesneni;

/**
 * The typed sets of the plan tree. Each only names its element class and prefix; the current element is read
 * through a one-line accessor. The storey and stand-group sets normalise the designation they are given before
 * they look for it, so ' 2 ', '2' and '2 ' name the same storey.
 */

class TOddeleniMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TOddeleniMN)
    void Create() override;
    TOddeleni* GetOddeleni() const;
};

class TDilecMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TDilecMN)
    void Create() override;
    TDilec* GetDilec() const;
};

class TPorostMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TPorostMN)
    void Create() override;
    TPorost* GetPorost() const;
    /// The first one-character designation from "a" upwards that no stand of the set has as its POR.
    std::string PrvniVolnePismeno() const;
};

class TPorostniSkupinaMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TPorostniSkupinaMN)
    void Create() override;
    /// The designation normalised as a stand-group path (' 1a/ 2 ') before the search.
    void SetNovyPrvek(const std::string& shortName) override;
    void SetJmenoAktualnihoPrvku(const std::string& shortName) override;
    TPorostniSkupina* GetPorostniSkupina() const;
};

class TBezlesiMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TBezlesiMN)
    void Create() override;
};

class TJinyPozemekMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TJinyPozemekMN)
    void Create() override;
};

class TOstatniMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TOstatniMN)
    void Create() override;
};

class TEtazMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TEtazMN)
    void Create() override;
    /// The designation normalised to three characters (' 2 ') before the search.
    void SetNovyPrvek(const std::string& shortName) override;
    void SetJmenoAktualnihoPrvku(const std::string& shortName) override;
    TEtaz* GetEtaz() const;
};

class TDrevinaMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TDrevinaMN)
    void Create() override;
    TDrevina* GetDrevina() const;
    // Thinning and felling volumes of the conifers and the broadleaves, read through the bark switch.
    std::int32_t GetTV_jehlicnata() { return SoucetDrevin("DR_TV", true); }
    std::int32_t GetTO_jehlicnata() { return SoucetDrevin("DR_TO", true); }
    std::int32_t GetTV_listnata() { return SoucetDrevin("DR_TV", false); }
    std::int32_t GetTO_listnata() { return SoucetDrevin("DR_TO", false); }
    /// Gives each species its area from the storey's ETAZ_PP and its share, to hundredths; the largest area takes
    /// up the rounding so the areas add up to ETAZ_PP.
    void SpoctiPlochyDrevin();

private:
    std::int32_t SoucetDrevin(const char* property, bool jehlicnate);
};

/** The afforestation records of a storey; it distributes an area over them by their shares. */
class TZalesneniMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TZalesneniMN)
    void Create() override;
    TZalesneni* GetZalesneni() const;
    /// The sum of the records' areas.
    double GetPlochaZalesneni();
    /**
     * Gives every record its share of the area (rounded to hundredths) and the record with the largest share the
     * remainder, so the areas add up to the area rounded to hundredths. Nothing happens on an empty set.
     */
    void SetPlochaZalesneni(double plocha);
    std::int32_t GetProcentoZalesneni();
    double GetPl_Listnata() { return SoucetPloch(false); }
    double GetPl_Jehlicnata() { return SoucetPloch(true); }
    /// The records' shares from their areas, the largest taking up the rounding to 100; nothing below 0.001 ha.
    void SpoctiProcentaZPloch();

private:
    double SoucetPloch(bool jehlicnate);
};

class TPoskozeniMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TPoskozeniMN)
    void Create() override;
    TPoskozeni* GetPoskozeni() const;
};
