#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <cstdint>
#include <string>

/**
 * The simple code sets a forest unit keeps inside its model: codes with names or areas, organisation levels,
 * special-purpose forests, decision types, forest managers, selectable texts and the unit's management sets. Each
 * record is a forest element and each set a typed set with its own prefix, so any data source, set file or grid
 * fills and shows them as it does the rest of the model. `LHC_KOD` is always the code of the forest unit above.
 */

class TKodPopis : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TKodPopis)

    const std::string& GetKod() const { return m_kod; }
    /// Tells the sets that hold the record, whose look-ups by Kod follow it.
    void SetKod(const std::string& kod);
    const std::string& GetPopis() const { return m_popis; }
    void SetPopis(const std::string& popis) { m_popis = popis; }

private:
    std::string m_kod;
    std::string m_popis;
};

class TKodPopisMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TKodPopisMN)
    void Create() override;
};

class TKodPlocha : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TKodPlocha)

    const std::string& GetKod() const { return m_kod; }
    void SetKod(const std::string& kod) { m_kod = kod; }
    double GetPlocha() const { return m_plocha; }
    void SetPlocha(double plocha) { m_plocha = plocha; }

private:
    std::string m_kod;
    double m_plocha = 0;
};

/// A code with its share of an area, as the stand-group sign by the national-park directives builds them.
class TKodPlochaZAST : public TKodPlocha
{
public:
    QUORDA_ELEMENT_CLASS(TKodPlochaZAST)

    double GetZastPl() const { return m_zastPl; }
    void SetZastPl(double share) { m_zastPl = share; }

private:
    double m_zastPl = 0;
};

class TKodPlochaZASTMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TKodPlochaZASTMN)
    void Create() override;
};

/// A unit of one organisation level.
class TOrgUr : public TKodPopis
{
public:
    QUORDA_ELEMENT_CLASS(TOrgUr)
};

class TOrgUrMN : public TKodPopisMN
{
public:
    QUORDA_ELEMENT_CLASS(TOrgUrMN)
    void Create() override;
};

/// A special-purpose forest under contract.
class TCisSCHU : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TCisSCHU)

    std::int32_t GetSCHU_KOD() const { return m_kod; }
    void SetSCHU_KOD(std::int32_t kod) { m_kod = kod; }
    const std::string& GetSCHU_NAZEV() const { return m_nazev; }
    void SetSCHU_NAZEV(const std::string& text) { m_nazev = text; }
    const std::string& GetSCHU_SML() const { return m_smlouva; }
    void SetSCHU_SML(const std::string& text) { m_smlouva = text; }
    const std::string& GetSCHU_POPIS() const { return m_popis; }
    void SetSCHU_POPIS(const std::string& text) { m_popis = text; }

private:
    std::int32_t m_kod = 0;
    std::string m_nazev;
    std::string m_smlouva;
    std::string m_popis;
};

class TCisSCHUMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TCisSCHUMN)
    void Create() override;
};

/// A type of decision document.
class TTypRozhodnuti : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TTypRozhodnuti)

    const std::string& GetTyp_Dokum() const { return m_typDokum; }
    void SetTyp_Dokum(const std::string& text) { m_typDokum = text; }
    const std::string& GetKod() const { return m_kod; }
    void SetKod(const std::string& text) { m_kod = text; }
    const std::string& GetPopis() const { return m_popis; }
    void SetPopis(const std::string& text) { m_popis = text; }
    /// The document type followed by the code, without blanks.
    std::string GetJedinecnyTyp() const;

private:
    std::string m_typDokum;
    std::string m_kod;
    std::string m_popis;
};

class TTypRozhodnutiMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TTypRozhodnutiMN)
    void Create() override;

    /**
     * Adds the decision types of a Paradox table (fields Typ_Dokum, Kod, Popis), each named by its type, "-" and
     * code; a type already in the set keeps its values. A table that is missing or cannot be read whole adds
     * nothing, says so (naming the table and the row that failed) and answers false.
     */
    bool NactiTypyRozhodnuti(const std::string& tablePath);
};

/// A forest manager.
class TOLH : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TOLH)

    const std::string& GetKOD() const { return m_kod; }
    void SetKOD(const std::string& text) { m_kod = text; }
    const std::string& GetJMENO() const { return m_jmeno; }
    void SetJMENO(const std::string& text) { m_jmeno = text; }
    const std::string& GetOKR_URAD() const { return m_okrUrad; }
    void SetOKR_URAD(const std::string& text) { m_okrUrad = text; }
    const std::string& GetCIS_LIC() const { return m_cisLic; }
    void SetCIS_LIC(const std::string& text) { m_cisLic = text; }

private:
    std::string m_kod;
    std::string m_jmeno;
    std::string m_okrUrad;
    std::string m_cisLic;
};

class TOLHMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TOLHMN)
    void Create() override;
};

/// One management set of the forest unit with its periods and age thresholds.
class TCisHs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TCisHs)

    std::int32_t GetCISLO_HS() const { return m_cisloHs; }
    void SetCISLO_HS(std::int32_t value) { m_cisloHs = value; }
    const std::string& GetNAZEV_HS() const { return m_nazevHs; }
    void SetNAZEV_HS(const std::string& text) { m_nazevHs = text; }
    std::int32_t GetHOSP_ZP() const { return m_hospZp; }
    void SetHOSP_ZP(std::int32_t value) { m_hospZp = value; }
    std::int32_t GetOBMYTI() const { return m_obmyti; }
    void SetOBMYTI(std::int32_t value) { m_obmyti = value; }
    std::int32_t GetOBN_DOBA() const { return m_obnDoba; }
    void SetOBN_DOBA(std::int32_t value) { m_obnDoba = value; }
    /// The first year of the decade in which regeneration starts.
    std::int32_t GetPOC_OBNOVY() const;
    const std::string& GetPovolenaTezbaPod80DleObmyti() const { return m_tezbaPod80; }
    void SetPovolenaTezbaPod80DleObmyti(const std::string& text) { m_tezbaPod80 = text; }
    const std::string& GetJdeDoSestavDTO() const { return m_jdeDoSestav; }
    /// "N" for a text beginning with N once blanks are removed (any case), "A" for anything else.
    void SetJdeDoSestavDTO(const std::string& text);
    std::int32_t GetMZD() const { return m_mzd; }
    void SetMZD(std::int32_t value) { m_mzd = value; }
    std::int32_t GetPOC_PROR() const { return m_pocPror; }
    void SetPOC_PROR(std::int32_t value) { m_pocPror = value; }
    std::int32_t GetPOC_PROB() const { return m_pocProb; }
    void SetPOC_PROB(std::int32_t value) { m_pocProb = value; }
    std::int32_t GetPOC_MYTKLID() const { return m_pocMytklid; }
    void SetPOC_MYTKLID(std::int32_t value) { m_pocMytklid = value; }
    const std::string& GetODVOZ_TEZ() const { return m_odvozTez; }
    void SetODVOZ_TEZ(const std::string& text) { m_odvozTez = text; }

private:
    std::int32_t m_cisloHs = 0;
    std::string m_nazevHs;
    std::int32_t m_hospZp = 0;
    std::int32_t m_obmyti = 0;
    std::int32_t m_obnDoba = 0;
    std::string m_tezbaPod80 = "A";
    std::string m_jdeDoSestav;
    std::int32_t m_mzd = 0;
    std::int32_t m_pocPror = 0;
    std::int32_t m_pocProb = 0;
    std::int32_t m_pocMytklid = 0;
    std::string m_odvozTez;
};

class TCisHsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TCisHsMN)
    void Create() override;

    /// The numbers of the sets left out of the DTO reports, in set order, joined by ",".
    std::string GetHScoNejdouDoSestavDTO() const;

    /**
     * The intervention proposed for a stand of that age in management set `cisloHs`: "t" and the regeneration
     * percentage inside the regeneration period, else "o", "v10" or "p1" by the set's age thresholds (each counting
     * only above 0); "neni soubor" for a set the unit lacks.
     */
    std::string ZasahDleHS(std::int32_t cisloHs, std::int32_t vek);
};

/// A selectable text.
class TVybText : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TVybText)

    const std::string& GetVybTxt() const { return m_text; }
    void SetVybTxt(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};

class TVybTextMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TVybTextMN)
    void Create() override;
};

/// Three lists of selectable texts for the notes of the decision reports.
class TPoznNmdDto : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPoznNmdDto)
    void Create() override;

    TVybTextMN* GetSeznam(int index) const { return index >= 0 && index < 3 ? m_seznamy[index].Get() : nullptr; }

private:
    kernel::Ref<TVybTextMN> m_seznamy[3];
};
