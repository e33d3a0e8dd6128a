#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>
#include <vector>

class TLesniMnozina;
class TLesniStringListElement;
class TVlastnostiMN;
class tciselnik;

/**
 * The base of every object of the forest-plan model: the forest unit and everything below it, the code records kept
 * inside the model and every collection of them. To the owner entity it adds the bookkeeping of plan data (the
 * source row and its parent row, the designation in the source, the edited flag, the kind of data source, the
 * per-property colour list) and look-ups that climb the owner chain to the forest unit, its code lists and its code
 * sets: each climb looks among the element's own children first, then asks the owners that are forest elements
 * through the same virtual accessor, so the forest unit, which answers itself, ends every climb. An element outside
 * a forest unit finds nothing.
 *
 * The property-colour list (`Vlastnosti`) is one of the element's children, built by VytvorVlastnosti and freed
 * with the element; it is kept as a checked handle, so a list freed meanwhile reads as none.
 */
class TObecnyLesniPrvek : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TObecnyLesniPrvek)

    /// The marker of Puvodni_oznaceni that tells an element created in this run of the program.
    static constexpr const char* kNovePrvek = "+-=+-=";
    /// The value of Zdroj that sends the question to the owners.
    static constexpr std::uint8_t kZdrojNeurcen = 7;

    void Create() override;
    void Destroy() override;
    /// Stores the name and tells the sets that hold the element, so their name look-ups stay right.
    void SetName(const std::string& name) override;

    // --- Virtual slots added by the forest element, in slot order ---
    /// The element has records marked for deletion; false here, the element classes answer themselves.
    virtual bool GetMaSmazany();
    /// False for a new element; else true when MaSmazany is, or when a child that is a forest element answers so.
    virtual bool GetMaSmazanyRekurz();
    /// The last child that is a tciselnik, else the first answer of the forest-element owners in order.
    virtual tciselnik* GetCiselnik();
    /// The last child named exactly "CiselMevra", else the first answer of the forest-element owners in order.
    virtual TOwnerEntity* GetciselMevraOwnEnt();
    /// The last child named exactly "TLHC", else the answer of the last forest-element owner asked (also nil).
    virtual TOwnerEntity* GetLHCOwnEnt();
    /// The child named "SeznamExportStandard" (any case), else the answer of the last forest-element owner asked.
    virtual TLesniStringListElement* GetSeznamExportStandard();
    /// The kind of data source: Zdroj, or, when it is undetermined, the first determined answer of the owners,
    /// which is then kept in Zdroj.
    virtual std::uint8_t TypZdroje();
    /**
     * Builds the property-colour list as a child of the element with one entry per published property that
     * follows LastIndex. An element that has its list already is told so ("Pozor, Vlastnosti už jsou
     * vytvořené") and keeps it: only the entries it lacks are added, so colours entered by hand stay. Element
     * classes name their own properties instead (VytvorVlastnostiZ).
     */
    virtual void VytvorVlastnosti();
    /// A new unowned element of the same class with the stored properties copied (no children), counted as new:
    /// RId and Vazba −1, Puvodni_oznaceni the new-element marker. A copied element with a colour list gives the
    /// copy its own list with the same colours. The caller owns it.
    virtual TObecnyLesniPrvek* Kopie();

    // --- Property colours ---
    /// The property-colour list: the cached one while it lives, else the child named "TVlastnostiMN" (cached
    /// then); nil when there is none.
    TVlastnostiMN* GetVlastnostiMN();
    /// Builds the list unless the element has one.
    void ZajistiVlastnosti();
    /// The colour of the property (name in any case); cl3DLight without a list or an entry.
    std::int32_t BarvaVlastnosti(const std::string& propertyName);
    /// Sets the colour of the property's entry; nothing without a list or an entry.
    void NastavBarvuVlastnosti(const std::string& propertyName, std::int32_t barva);
    /// The entry's mark number; 0 without a list or an entry.
    std::int32_t ZnackaVlastnosti(const std::string& propertyName);

    // --- Operations ---
    /// Frees every child that is an instance of `cls`, from the last child to the first; a freed child leaves
    /// every entity that held it.
    void UvolniPrvkyTridy(const kernel::ElementClass& cls);
    /// The first owner that is an instance of `cls`; else, for each owner that is a forest element in turn, its own
    /// answer; the first non-nil answer wins.
    TEntity* NajdiVlastnikaTridy(const kernel::ElementClass& cls);
    /// The same for an element that may be nil: nil shows "cau" and gives nil.
    static TEntity* NajdiVlastnikaTridy(TObecnyLesniPrvek* element, const kernel::ElementClass& cls);
    /// The nearest owner that is a typed set.
    TLesniMnozina* NajdiVlastnickouMnozinu();
    /// The sum of the named property over this element and every element below it, counting only elements that
    /// have it, rounded to the nearest integer (a half to the even neighbour); a text that is no number raises.
    std::int32_t SumaPodleProperty(const std::string& propertyName);
    /// The distinct values of the named property over this element and every element below it, in walk order,
    /// joined by `separator`.
    std::string RetezecPodleProperty(const std::string& propertyName, const std::string& separator);
    /**
     * Fills published properties from name=value items (the attributes of one element of the forest-plan exchange
     * XML): the property named the item's name + "_XML" when there is one, else the one of the item's name, else
     * the item is skipped. A write that fails shows why and the next item is still read.
     */
    void NactiVlastnostiZXML(const std::vector<std::string>& items);

    // --- Published accessors ---
    const std::string& GetPuvodni_oznaceni() const { return m_puvodniOznaceni; }
    void SetPuvodni_oznaceni(const std::string& text) { m_puvodniOznaceni = text; }
    std::int32_t GetRId() const { return m_rId; }
    void SetRId(std::int32_t id) { m_rId = id; }
    std::int32_t GetVazba() const { return m_vazba; }
    void SetVazba(std::int32_t id) { m_vazba = id; }
    bool GetBylNoveVytvoren() const { return m_puvodniOznaceni == kNovePrvek; }
    bool GetBylEditovan() const { return m_bylEditovan; }
    void SetBylEditovan(bool edited) { m_bylEditovan = edited; }
    bool GetBylEditovanNeboNoveVytvorenRekurz();
    /// The integer property "LHC_KOD" of LHCOwnEnt; −1 when there is none.
    std::int32_t GetLHC_KODOwnEnt();

    // --- Fields without properties ---
    std::uint8_t GetZdroj() const { return m_zdroj; }
    void SetZdroj(std::uint8_t zdroj) { m_zdroj = zdroj; }
    bool GetOznaceny() const { return m_oznaceny; }
    void SetOznaceny(bool marked) { m_oznaceny = marked; }
    const std::string& GetHistorie() const { return m_historie; }
    void SetHistorie(const std::string& text) { m_historie = text; }
    /// The property-colour list; null until built or after it was freed.
    TElement* GetVlastnosti() const;

protected:
    /// Makes `list` (a child of this element) the property-colour list.
    void SetVlastnosti(TElement* list);
    /// The first steps of every VytvorVlastnosti: the message when the list exists, else a new list made a child;
    /// then an entry for each of `propertyNames` that the list lacks.
    void VytvorVlastnostiZ(const std::vector<std::string>& propertyNames);
    /// The names of the published properties that follow LastIndex, in declaration order.
    std::vector<std::string> VlastniVlastnosti();
    /// The owners that are forest elements, in the order they were added.
    std::vector<TObecnyLesniPrvek*> LesniVlastnici() const;
    /// Frees the children of `cls` except `keep`, from the last to the first.
    void UvolniPrvkyTridyKrome(const kernel::ElementClass& cls, const TElement* keep);

private:
    kernel::Ref<TElement> m_vlastnosti; ///< the property-colour list
    std::uint8_t m_zdroj = 0;
    bool m_oznaceny = false;
    bool m_bylEditovan = false;
    std::string m_puvodniOznaceni;
    std::int32_t m_rId = 0;
    std::int32_t m_vazba = 0;
    std::string m_historie;
};
