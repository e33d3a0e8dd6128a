#pragma once

#include "forest/model/ChildNameIndex.h"
#include "forest/model/ChildValueIndex.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
 *
 * Look-ups by name (FindElementName, and so every selection and creation by short name) go through an index of
 * the children, kept up to date as the set adds elements and as its forest elements are renamed. Look-ups of a
 * large set by a property's value (PrvekPodleHodnotyProperty, ExistujePrvek) go through an index by that value
 * where the children report their writes of it (a code record's Kod).
 *
 * Queries by property read and write the children through their published properties by name, so one set of
 * operations serves every element class. Matching compares both texts upper-cased and trimmed; ordering (sorting
 * and the binary searches of sets kept sorted by a key) compares the trimmed texts with the Czech and Slovak
 * accents removed, character by character by code, never by a locale.
 */
class TLesniMnozina : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniMnozina)

    /// The name of the current element when there is none, or when it is no longer a child.
    static constexpr const char* kPrvekNeni = "PrvekNeni";
    /// From this many children on a look-up by value keeps an index: below, a scan costs less than keeping one,
    /// and a small set's children (a stand's groups, its categories) are those edited in place.
    static constexpr int kIndexujeOd = 32;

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

    /**
     * The child of that short name (any case), as writing JmenoAktualnihoPrvku would find it, but without making
     * it current: for callers that look up many times in a row, such as the property colours read and written
     * inside the computations. The full name is put together in a buffer the set keeps, so a look-up builds no
     * text.
     */
    TElement* NajdiPodleJmena(std::string_view shortName);

    // --- Overrides ---
    /**
     * Refuses an element that is not of the element class (message box); otherwise gives it the prefix unless its
     * name begins with it, frees the other elements when the set keeps only one, adds it and makes it current.
     * While a model is being loaded every child is taken as it was saved.
     */
    void AddElement(TElement* element) override;
    /// The first child of that name (any case), found through the set's index.
    TElement* FindElementName(const std::string& name) const override;

    // --- Queries by property ---
    /// The child whose property, read as a number, is the largest (the first on ties); nil for an empty set.
    /// Children without the property are passed over; a value that is no number raises the conversion error.
    TElement* PrvekSMaximem(const std::string& property);
    /// The sum of the property read as a number over the children that have it; 0 for none.
    double SoucetVlastnosti(const std::string& property);
    /// The values of the children that have the property, blank ones skipped, joined by the separator.
    std::string SpojHodnoty(const std::string& property, const std::string& separator);
    /// Writes the value into the property of every child.
    void NastavVsem(const std::string& property, const std::string& value);
    /**
     * Writes the parts of `text` split at `separator` (one character) into the property of the children in order,
     * creating elements while the set has too few; for "NAME" each part gets the prefix and a blank in front.
     * Children beyond the parts keep their values; a separator at the end adds no empty last part.
     */
    void RozdelDoVlastnosti(const std::string& property, const std::string& text, const std::string& separator);
    /// RozdelDoVlastnosti of the names.
    void RozdelDoJmen(const std::string& text, const std::string& separator);
    /// The result property of the last child whose key property matches; "*0" for an empty set, "*" for none.
    std::string HodnotaDle(const std::string& keyProperty, const std::string& keyValue,
                           const std::string& resultProperty);
    /**
     * The current element when its property matches, else the last child that matches; nil when none does. A set
     * of kIndexujeOd children or more answers through an index by the property's value (ChildValueIndex) when
     * its children report every write of that property; any other is scanned.
     */
    TElement* PrvekPodleHodnotyProperty(const std::string& property, const std::string& value);
    /// The number of children whose property matches.
    std::int32_t PocetShodnych(const std::string& property, const std::string& value);
    bool ExistujePrvek(const std::string& property, const std::string& value);

    // --- Search in a set kept sorted by a key ---
    /// The last child whose ordering key is at most the value's, child 0 never compared (0 also when none is at
    /// most the value); −1 for an empty set. Reads about log2 n keys.
    std::int32_t IndexPodleHodnoty(const std::string& property, const std::string& value);
    /// Adds to `target` every child whose trimmed property equals the trimmed value (case and accents count).
    void PridejShodneDo(const std::string& property, const std::string& value, TEntity* target);
    /// The run of children whose integer property equals `value` in a set sorted ascending by it: its length and
    /// first index; an absent value gives 0 and the index where it would be inserted.
    struct Rozsah
    {
        std::int32_t pocet = 0;
        std::int32_t prvni = 0;
    };
    Rozsah RozsahHodnoty(const std::string& property, std::int32_t value);
    /**
     * Sorts the children by the ordering key of the property. Equal values end in the reverse of their former
     * order when ascending and in their former order when descending; the last child becomes current. A set
     * whose first child lacks the property is left as it was, with a message.
     */
    void Setrid(const std::string& property, bool ascending);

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
    /**
     * Opens the set for writing (false) or closes it (true). With KontrolovatSdileni the set's lock file
     * (AdresaMevu's name with ".UZI", section "Sdileni", key "Prave_uziva") names the computer that writes the
     * set: opening takes the lock when nobody or this computer holds it and otherwise asks whether to take it
     * over; closing releases it when this computer holds it. The lock is advisory. A failure shows three messages
     * (the stage, the set file, the set's history) and the flag keeps the value it had reached.
     */
    void SetPouzeCteni(bool readOnly);
    /// Writes "nikdo" as the holder when the set is writable, shared and held by this computer.
    void UvolniZamek();

    /// The class of the elements; null in a bare set.
    const kernel::ElementClass* GetTridaPrvku() const { return m_tridaPrvku; }
    void SetTridaPrvku(const kernel::ElementClass* cls) { m_tridaPrvku = cls; }

    /// The prefix, one blank and the short name.
    std::string CeleJmeno(const std::string& shortName) const;

    /// Told by a forest element of this set that its name changed from `oldName`.
    void PrvekPrejmenovan(const TElement* element, const std::string& oldName);
    /// Told by an element of this set that it wrote a value of a property it reports (see ChildValueIndex).
    void PrvekZapsalHodnotu(const TElement* element);
    /// Tells every set among the element's owners that it wrote a value of a property it reports.
    static void OhlasZapisHodnoty(const TOwnerEntity& element);
    /// Names the element and tells every set among its owners, whose name indexes follow the names of their
    /// elements; the renaming of forest elements and of property lists alike.
    static void PrejmenujVMnozinach(TOwnerEntity& element, const std::string& name);

private:
    /// Makes `element` current without recording the previous name.
    void PutAktualni(TElement* element);
    /// A new element of the element class, or null when the set has none that can be created.
    TElement* NovyPrvekTridy() const;

    kernel::Ref<TElement> m_aktualniPrvek; ///< the current element; none reads as null
    std::string m_adresaMevu;
    // The flags side by side: the index pointer below fits in the room their padding took, and a set keeps its size.
    bool m_kontrolovatSdileni = false;
    bool m_pouzeCteni = false;
    bool m_nechavatJenJedenPrvek = false;
    std::string m_predponaName;
    std::string m_jmenoStarehoPrvku;
    const kernel::ElementClass* m_tridaPrvku = nullptr;
    mutable forest::ChildNameIndex m_nameIndex;
    /// Made at the first look-up by value of a large set; the many small sets of a unit never need one.
    std::unique_ptr<forest::ChildValueIndex> m_valueIndex;
    std::string m_hledaneJmeno; ///< the buffer of NajdiPodleJmena
};
