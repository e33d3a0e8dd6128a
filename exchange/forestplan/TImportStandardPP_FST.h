#pragma once

#include "forest/model/ForestDataSources.h"
#include "kernel/Ref.h"
#include "kernel/TRecursor.h"
#include "platform/Exception.h"

#include <string>

class TLesniCelek;

/**
 * Carries one row of a data file of the forest-plan exchange standard into a forest unit. The forest unit runs
 * each row through it twice: with `Nastavuj` on the row's key columns find or create the elements they name
 * (compartment, sub-compartment, stand, stand group, storey, species, non-forest and other-land records) and the
 * header columns fill the unit's header; with `Nastavuj` off the attribute columns are written into the elements
 * now current. Columns are applied in the file's order. Every value goes through the model's published write side,
 * so its normalisations apply.
 *
 * The importer walks its Input: a data reader (`SetCtenar`) gives its current row; any other element is walked as
 * the walker walks it, each string item (name = column, value) applied as a column.
 *
 * A value that is not an integer in an integer column raises platform::Exception naming the file, the row and the
 * column.
 */
class TImportStandardPP_FST : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TImportStandardPP_FST)

    void DoIt() override;
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    /// Applies one column of the current row.
    void Uplatni(const std::string& column, const std::string& value);

    void SetLesniCelek(TLesniCelek* unit) { m_unit = unit; }
    void SetCtenar(forest::StandardDataReader* reader) { m_ctenar = reader; }

    const std::string& GetPUVOD_DAT_PP() const { return m_puvodDat; }
    void SetPUVOD_DAT_PP(const std::string& text) { m_puvodDat = text; }
    const std::string& GetOddelovac() const { return m_oddelovac; }
    void SetOddelovac(const std::string& text) { m_oddelovac = text; }
    const std::string& GetJmenoTextFile() const { return m_jmenoSouboru; }
    void SetJmenoTextFile(const std::string& text) { m_jmenoSouboru = text; }
    bool GetNastavuj() const { return m_nastavuj; }
    void SetNastavuj(bool on) { m_nastavuj = on; }
    bool GetNevytvaretNoveOddeleni() const { return m_nevytvaretNoveOddeleni; }
    void SetNevytvaretNoveOddeleni(bool on) { m_nevytvaretNoveOddeleni = on; }

private:
    void KlicovySloupec(const std::string& column, const std::string& value);
    bool HlavickovySloupec(const std::string& column, const std::string& value);
    void AtributovySloupec(const std::string& column, const std::string& value);
    void Zalesneni(const std::string& column, const std::string& value);
    void Poskozeni(const std::string& column, const std::string& value);
    void Majitel(const std::string& column, const std::string& value);
    /// The value as an integer: blanks removed, "0" when nothing is left; raises when it is no integer.
    std::int32_t Cele(const std::string& column, const std::string& value) const;
    /// The digits of the value as one integer, for the columns the files write with a letter after the number
    /// ("2 a"): 0 for a blank value; raises when the value has no digit or its digits exceed 32 bits.
    std::int32_t Cislice(const std::string& column, const std::string& value) const;
    /// The error of a value that is no number, naming the file, the row and the column.
    platform::Exception NeniCislo(const std::string& column, const std::string& value) const;
    TElement* DleSouboru();

    TLesniCelek* m_unit = nullptr;
    forest::StandardDataReader* m_ctenar = nullptr;
    std::string m_puvodDat;
    std::string m_oddelovac = ",";
    std::string m_jmenoSouboru;
    bool m_nastavuj = false;
    bool m_nevytvaretNoveOddeleni = false;
};

namespace forestplan {

/// The row importer the forest unit drives: a TImportStandardPP_FST for the unit.
class ImportStandardu : public forest::StandardRowImport
{
public:
    explicit ImportStandardu(TLesniCelek& unit);

    void SetOddelovac(const std::string& separator) override { m_import->SetOddelovac(separator); }
    void SetJmenoTextFile(const std::string& name) override { m_import->SetJmenoTextFile(name); }
    void SetPUVOD_DAT_PP(const std::string& origin) override { m_import->SetPUVOD_DAT_PP(origin); }
    void SetNastavuj(bool on) override { m_import->SetNastavuj(on); }
    void SetNevytvaretNoveOddeleni(bool on) override { m_import->SetNevytvaretNoveOddeleni(on); }
    void SetInput(forest::StandardDataReader* reader) override { m_import->SetCtenar(reader); }
    void DoIt() override { m_import->DoIt(); }

    TImportStandardPP_FST& Import() { return *m_import; }

private:
    kernel::ElementPtr<TImportStandardPP_FST> m_import;
};

} // namespace forestplan
