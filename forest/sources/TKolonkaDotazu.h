#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <cstdint>
#include <string>

class TCondition;
class TElement;

/**
 * One column of a query or export over the flat stand view's properties: the property shown, a condition, whether
 * it is exported and the kind and length of its value. A data class: scripts and stored object models create it by
 * class name and fill its properties; nothing in the program reads it.
 */
class TKolonkaDotazu : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TKolonkaDotazu)

    const std::string& GetKolonka() const { return m_kolonka; }
    void SetKolonka(const std::string& text) { m_kolonka = text; }
    const std::string& GetObjekt() const { return m_objekt; }
    void SetObjekt(const std::string& text) { m_objekt = text; }
    const std::string& GetPodminka() const { return m_podminka; }
    void SetPodminka(const std::string& text) { m_podminka = text; }
    const std::string& GetExportovat() const { return m_exportovat; }
    /// "ANO" when the value, trimmed and upper-cased, begins with "A"; "NE" otherwise (also for an empty value).
    void SetExportovat(const std::string& text);
    /// The kind's name ("Integer", "Float", ...); empty for a stored number outside the kinds.
    std::string GetTypeKind_nazev() const;
    /// A name that matches one of the kinds exactly (letter case counts) stores that kind; any other leaves it.
    void SetTypeKind_nazev(const std::string& name);
    std::int32_t GetDelkaFtString() const { return m_delkaFtString; }
    void SetDelkaFtString(std::int32_t length) { m_delkaFtString = length; }

private:
    std::string m_kolonka;
    std::string m_objekt;
    std::string m_podminka;
    std::string m_exportovat;
    std::int32_t m_typeKind = 0;
    std::int32_t m_delkaFtString = 0;
};

/** A named list of query columns; its elements are named with the prefix "KOL_DOT". */
class TKolonkaDotazuMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TKolonkaDotazuMN)

    void Create() override;

    const std::string& GetNazev() const { return m_nazev; }
    void SetNazev(const std::string& text) { m_nazev = text; }
    const std::string& GetOdkudPochazi() const { return m_odkudPochazi; }
    void SetOdkudPochazi(const std::string& text) { m_odkudPochazi = text; }

private:
    std::string m_nazev;
    std::string m_odkudPochazi;
};

namespace forest_sources {

/**
 * Compiles a condition text with the script package's condition compiler (forest::VytvorPodminku: a text compiles
 * once however often it is asked for); null for a text without any condition. The caller frees the result; a text
 * that does not compile raises EConditionError.
 */
TCondition* VytvorPodminku(const std::string& text);
/**
 * Whether the view fulfils the condition: true without a condition; otherwise the view becomes the condition's
 * object 0, whose property names the condition reads. Errors of the evaluation reach the caller.
 */
bool SplnujePodminku(TElement& pohled, TCondition* podminka);

} // namespace forest_sources
