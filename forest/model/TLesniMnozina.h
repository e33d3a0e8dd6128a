#pragma once

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

/**
 * The typed set: a forest element whose children are elements of one class (TridaPrvku), each named with the set's
 * prefix, one blank and its short name ("ODD 12" in a set with the prefix "ODD"), with a current element and
 * operations that select or create an element by its short name. Every collection class of the model derives from
 * it and only sets its element class and prefix in its Create(). Scripts, grids and the exchange formats fill and
 * walk sets through the published write-only NovyPrvek, NovyPrvekVzdy, NovyNeboAktualniPrvek and the read-write
 * JmenoAktualnihoPrvku.
 *
 * A set may hold children of other classes besides its elements; PocetPrvku counts only the element class.
 *
 * The current element is not owned and is kept as a checked handle: once it is freed it reads as none
 * (AktualniPrvek nil; the Vzdy, VzdyN and KdyzJe reads act as with no current element), while
 * JmenoAktualnihoPrvku reads "PrvekNeni" and PoradiAktualnihoPrvku −1, as for an element that was only removed
 * from the set. A set without an element class accepts and creates no elements.
 */
class TLesniMnozina : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniMnozina)

    /// The name of the current element when there is none, or when it is no longer a child.
    static constexpr const char* kPrvekNeni = "PrvekNeni";

    void Create() override;

    // --- Virtual slots added by the set, in slot order ---
    /// Creates an element of that short name unless one exists; when one exists the current element becomes nil.
    virtual void SetNovyPrvek(const std::string& shortName);
    /// Always creates an element named by the text (the prefix added unless the text begins with it).
    virtual void SetNovyPrvekVzdy(const std::string& text);
    /// Selects the child of that short name (any case); nil when there is none.
    virtual void SetJmenoAktualnihoPrvku(const std::string& shortName);
    /// Selects the element of that short name, creating it when absent.
    virtual void SetNovyNeboAktualniPrvek(const std::string& shortName);

    // --- Overrides ---
    /**
     * Refuses an element that is not of the element class (message box); otherwise gives it the prefix unless its
     * name begins with it, frees the other elements when the set keeps only one, adds it and makes it current.
     */
    void AddElement(TElement* element) override;

    // --- Operations ---
    /// True when the current element is one of the children.
    bool AktualniJePrvkem() const;
    /// Makes the child after the current one current (the first without a current element); the last stays.
    void DalsiPrvek();
    bool ObsahujePrvek(const TElement* element) const;
    /// Frees all children from the last to the first, then clears the current element.
    void Vyprazdni();
    /// The number of children that are marked forest elements.
    std::int32_t PocetOznacenych() const;
    /// When `element` is a set with children its first child becomes current; then the same for every child
    /// that is a forest element, down the whole tree.
    static void NastavPrvniAktualni(TObecnyLesniPrvek* element);

    // --- Published accessors ---
    std::int32_t GetPoradiAktualnihoPrvku() const;
    std::string GetJmenoAktualnihoPrvku() const;
    const std::string& GetJmenoStarehoPrvku() const { return m_jmenoStarehoPrvku; }
    void SetJmenoStarehoPrvku(const std::string& name) { m_jmenoStarehoPrvku = name; }
    TElement* GetAktualniPrvek() const;
    /// Records the present short name in JmenoStarehoPrvku, then makes `element` current (nil allowed; it is not
    /// checked to be a child).
    void SetAktualniPrvek(TElement* element);
    TElement* GetAktualniPrvekVzdy();
    TElement* GetAktualniPrvekVzdyN();
    TElement* GetAktualniPrvekKdyzJe();
    std::int32_t GetPocetPrvku() const;
    bool GetNechavatJenJedenPrvek() const { return m_nechavatJenJedenPrvek; }
    void SetNechavatJenJedenPrvek(bool single) { m_nechavatJenJedenPrvek = single; }
    const std::string& GetPredponaName() const { return m_predponaName; }
    void SetPredponaName(const std::string& prefix) { m_predponaName = prefix; }
    const std::string& GetAdresaMevu() const { return m_adresaMevu; }
    void SetAdresaMevu(const std::string& path) { m_adresaMevu = path; }
    bool GetKontrolovatSdileni() const { return m_kontrolovatSdileni; }
    void SetKontrolovatSdileni(bool check) { m_kontrolovatSdileni = check; }
    bool GetPouzeCteni() const { return m_pouzeCteni; }
    void SetPouzeCteni(bool readOnly);

    /// The class of the elements; null in a bare set.
    const kernel::ElementClass* GetTridaPrvku() const { return m_tridaPrvku; }
    void SetTridaPrvku(const kernel::ElementClass* cls) { m_tridaPrvku = cls; }

    /// The prefix, one blank and the short name.
    std::string CeleJmeno(const std::string& shortName) const;

private:
    /// Makes `element` current without recording the previous name.
    void PutAktualni(TElement* element);
    /// A new element of the element class, or null when the set has none that can be created.
    TElement* NovyPrvekTridy() const;

    kernel::Ref<TElement> m_aktualniPrvek; ///< the current element; none reads as null
    std::string m_adresaMevu;
    bool m_kontrolovatSdileni = false;
    bool m_pouzeCteni = false;
    std::string m_predponaName;
    std::string m_jmenoStarehoPrvku;
    bool m_nechavatJenJedenPrvek = false;
    const kernel::ElementClass* m_tridaPrvku = nullptr;
};
