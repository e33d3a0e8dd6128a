#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"

#include <string>

#include "kernel/TStringListElement.h"

/**
 * The wrapper of an item list of the forest-plan exchange standard, read from an ini section: scripts ask whether
 * an item is listed and whether it is switched on ("ANO"). A forest unit keeps its export list in one, as the
 * child named "SeznamExportStandard".
 *
 * The wrapped list is a child of the wrapper, held by a checked reference (a list freed meanwhile reads as none).
 */
class TLesniStringListElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLesniStringListElement)

    TStringListElement* GetStringListElement() const { return m_list.Get(); }
    /// Wraps the list and adds it as a child (nil wraps none).
    void SetStringListElement(TStringListElement* list);
    const std::string& GetAktualniPolozka() const { return m_aktualniPolozka; }
    void SetAktualniPolozka(const std::string& item) { m_aktualniPolozka = item; }
    /// The list has an item named AktualniPolozka.
    bool GetAktualniJeVSeznamu() const;
    /// Upper-cases and keeps AktualniPolozka, then true when an item of that name (upper-cased) has the value "ANO".
    bool GetAktualniJeVSeznamuAMaAno();

private:
    kernel::Ref<TStringListElement> m_list;
    std::string m_aktualniPolozka;
};

namespace forest {

/**
 * A new wrapper filled from the section's item list (see TIniFileTool::ValuesElement). When the file or the
 * section is missing the wrapper holds no list and "Chybí soubor "<file>" nebo v něm sekce "<section>"." is
 * shown. The caller owns the wrapper.
 */
TLesniStringListElement* NactiSeznamZIni(const std::string& file, const std::string& section);

} // namespace forest
