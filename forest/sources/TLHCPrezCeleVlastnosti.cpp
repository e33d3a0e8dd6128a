// The published properties of the flat stand view, level by level. A line names the level, the model property it
// mirrors and whether the view writes it; the value type is the model property's (checked by the tests against the
// model's own tables). Reading a mirror reaches the level's current element and calls the model's accessor of that
// name, so every normalisation, renaming and look-up of the model applies.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "forest/model/TRadekLHEvidence.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Uroven = TLHCPrezCele::Uroven;

// Left unscoped so that the table lines can say plain R or RW. The value only decides whether a
// line builder fills in the setter; with R the setter stays as Popis leaves it, and the getter is
// set either way.
enum Pristup : std::uint8_t
{
    // Suits values that the view shows but must not pass back to the model.
    R,  ///< read-only
    // The mirrored model property needs a setter of the same kind as well; without one the first
    // write ends in JinyTyp, not at compile time.
    RW, ///< read and written
};

/// A property name as a template argument.
template <std::size_t N> struct Jmeno
{
    // Public and of fixed size, because a class can be a template argument only if its members are
    // public and comparable by value. Two uses of the same name therefore give the same template
    // instance.
    char text[N]{};
    // Not explicit, so a bare literal in a template argument list converts by itself and N is
    // deduced from it. "ODD" gives N = 4: three letters and the closing zero.
    constexpr Jmeno(const char (&name)[N])
    {
        // The loop runs over the closing zero too, which is why N.text can be handed on as an
        // ordinary C string.
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

// Every accessor below receives a plain TElement and starts here. The cast is unchecked, so the
// element must really be a TLHCPrezCele; this holds as long as the accessors are reached through
// the property table of that class.
TLHCPrezCele& Pohled(TElement& element)
{
    return static_cast<TLHCPrezCele&>(element);
}

/// The model property of that name on the element; raises when its class does not publish it.
const kernel::PropInfo& NajdiVlastnost(TElement& prvek, const char* jmeno)
{
    // The list is taken from the element's run-time class, so a subclass standing at a level is
    // searched with its own properties and not with those of the declared type.
    const kernel::PropertyList& list = kernel::PropertiesOf(prvek.ClassType());
    // Look-up goes from name to index to descriptor. A name the class does not publish is
    // recognised by the null descriptor tested next.
    const kernel::PropInfo* info = list.At(list.IndexOf(jmeno));
    // Raising here names both the class and the property, so a misspelt or renamed line of the
    // table shows up on its first use with an element present. Without an element the accessors
    // return earlier and never get this far.
    if (!info)
        throw platform::Exception(std::string("Třída ") + prvek.ClassType().name + " nemá vlastnost " + jmeno + ".");
    // The caller Vlastnost keeps the address of this descriptor between calls, so the class's
    // property list has to stay in place once it has been handed out.
    return *info;
}

/// The descriptor of the mirrored property, looked up once per class of element.
template <Jmeno N> const kernel::PropInfo& Vlastnost(TElement& prvek)
{
    // The statics exist once per property name N, not per level or per element. Reading and
    // writing the same name share them, so a write after a read of the same class needs no new
    // search.
    static const kernel::ElementClass* trida = nullptr;
    // Valid only together with trida: it is the descriptor found for exactly that class.
    static const kernel::PropInfo* info = nullptr;
    // Classes are compared by the address of their descriptor. Only the last class is remembered,
    // so a level whose elements alternate between two classes still gets the right descriptor, at
    // the price of a search at each change. The first call always searches, because trida starts
    // as null.
    if (trida != &prvek.ClassType())
    {
        // The search comes before trida is updated. If it raises, trida still names the previous
        // class, so the next call with the failing class searches and raises again instead of
        // returning a descriptor of another class.
        info = &NajdiVlastnost(prvek, N.text);
        // Marks the cached descriptor as belonging to this class; from now on elements of the same
        // class skip the search by name.
        trida = &prvek.ClassType();
    }
    // After the test above info cannot be null: either it was filled just now or an earlier call
    // filled it for the same class.
    return *info;
}

// Reached when the model property exists but lacks the accessor the line needs, for instance a
// Text line over a numeric property, or an RW line over a property that cannot be set. Being
// noreturn, it lets the accessors call the function pointer straight after the check.
[[noreturn]] void JinyTyp(const char* jmeno)
{
    // The leading std::string is needed because two C strings cannot be joined with +. The name
    // reported is the model's name, which may differ from the published one on lines built with a
    // ...Jako function.
    throw platform::Exception(std::string("Vlastnost ") + jmeno + " pohledu na porost nemá typ vlastnosti modelu.");
}

// What a guarded level reads without a current element: 0, empty text, three blanks for the species code, true
// for the conifer flags.
std::string VychoziText(const char* jmeno)
{
    // The comparison is by content and with the model's name N. A new species-code property that
    // should also read as blanks has to be added here, otherwise it reads as empty text.
    return std::string(jmeno) == "DR_ZKR" ? "   " : "";
}
// Serves integer and Boolean lines alike, since both travel as ordinals; this is why the two flags
// that default to true are handled here.
std::int64_t VychoziPoradove(const char* jmeno)
{
    // Copied into a string so that == compares the characters; comparing the two pointers would
    // say nothing about equal names.
    const std::string name(jmeno);
    // Reads as (A or B) ? 1 : 0. With no current element, "Jehlicnaty" gives 1, while "ZAST" or
    // "ETAZ_PSMenit" gives 0.
    return name == "Jehlicnaty" || name == "Jehlicnaty_ZAL" ? 1 : 0;
}

// The level and the name are template arguments because the descriptor stores a plain function
// pointer, which cannot carry data of its own. Each pair of level and name thus gets its own
// function with this fixed signature.
template <Uroven U, Jmeno N> std::string CtiText(TElement& pohled)
{
    // The view chooses the element afresh on each call, so the same published property follows the
    // current element as the view moves. Nothing about the element is kept here.
    TElement* prvek = Pohled(pohled).PrvekProCteni(U);
    // An absent element is a normal state and not an error: the reader gets the default for the
    // name, and the model is not asked at all.
    if (!prvek)
        return VychoziText(N.text);
    // The search uses the model's name N and never the published name, which lets a line appear
    // under another name without a change here.
    const kernel::PropInfo& info = Vlastnost<N>(*prvek);
    // The kind is checked at run time, as the table line and the model property are declared
    // independently of each other.
    if (!info.getString)
        JinyTyp(N.text);
    // The text comes from the model's own getter, so the view adds no formatting or conversion of
    // its own.
    return info.getString(*prvek);
}
// Counterpart of CtiText with the same steps, except that the element comes from PrvekProZapis.
// Reading and writing are asked for separately, so do not replace one call with the other.
template <Uroven U, Jmeno N> void PisText(TElement& pohled, const std::string& value)
{
    TElement* prvek = Pohled(pohled).PrvekProZapis(U);
    // Without an element to write to, the value is dropped without a message. A caller that must
    // know whether the write took effect has to read the property back.
    if (!prvek)
        return;
    const kernel::PropInfo& info = Vlastnost<N>(*prvek);
    // Checked apart from the getter: a property can be readable as text and still have no text
    // setter.
    if (!info.setString)
        JinyTyp(N.text);
    // The value is passed on unchanged; any check or adjustment of it is left to the setter in the
    // model.
    info.setString(*prvek, value);
}
// Used for whole numbers and, through PriznakJako, for Boolean flags. The 64-bit result is the
// common form of both, with flags as 0 or 1.
template <Uroven U, Jmeno N> std::int64_t CtiPoradove(TElement& pohled)
{
    TElement* prvek = Pohled(pohled).PrvekProCteni(U);
    // The default depends on the name because of the conifer flags; a plain 0 here would make them
    // read as false when no element is current.
    if (!prvek)
        return VychoziPoradove(N.text);
    const kernel::PropInfo& info = Vlastnost<N>(*prvek);
    // A text or real property has no ordinal getter and is refused here, so a Cele line over such
    // a property fails visibly instead of returning a converted number.
    if (!info.getOrdinal)
        JinyTyp(N.text);
    return info.getOrdinal(*prvek);
}
// Writes integers and flags through the same function; the value is not narrowed or limited here
// before it reaches the model's setter.
template <Uroven U, Jmeno N> void PisPoradove(TElement& pohled, std::int64_t value)
{
    TElement* prvek = Pohled(pohled).PrvekProZapis(U);
    // The same rule as for text: a write with no element present does nothing and raises nothing.
    if (!prvek)
        return;
    const kernel::PropInfo& info = Vlastnost<N>(*prvek);
    // The setter pointer is tested before it is called, since calling a null function pointer is
    // undefined.
    if (!info.setOrdinal)
        JinyTyp(N.text);
    info.setOrdinal(*prvek, value);
}
// Follows the path of the other two readers, but works with the floating-point accessors of the
// descriptor.
template <Uroven U, Jmeno N> double CtiRealne(TElement& pohled)
{
    TElement* prvek = Pohled(pohled).PrvekProCteni(U);
    // Unlike text and ordinals, real numbers have one default whatever the name, so no helper is
    // needed. An area read as 0 can therefore mean either a real zero or no current element.
    if (!prvek)
        return 0;
    const kernel::PropInfo& info = Vlastnost<N>(*prvek);
    // A whole-number property is not accepted in a Realne line, even though its value would fit a
    // double; the kind in the table must match the model.
    if (!info.getFloat)
        JinyTyp(N.text);
    return info.getFloat(*prvek);
}
// Completes the three pairs of accessors; a further value kind would need its own reader, writer
// and line builder in the same pattern.
template <Uroven U, Jmeno N> void PisRealne(TElement& pohled, double value)
{
    TElement* prvek = Pohled(pohled).PrvekProZapis(U);
    // Skips the look-up as well, so a wrong name in the table goes unnoticed while the level has
    // no element.
    if (!prvek)
        return;
    const kernel::PropInfo& info = Vlastnost<N>(*prvek);
    if (!info.setFloat)
        JinyTyp(N.text);
    info.setFloat(*prvek, value);
}

// Common start of the line builders in this file. It sets the name, kind and storage and leaves
// the accessors at their initial values, so a builder fills in just those that its kind and access
// need.
constexpr kernel::PropInfo Popis(const char* name, kernel::TypeKind kind)
{
    // Has to stay usable at compile time, because the whole table is a constexpr array built from
    // these results.
    kernel::PropInfo info;
    info.name = name;
    info.kind = kind;
    // The values belong to the model elements or are computed on request, so the view marks its
    // own lines as not stored. Builders that start from Popis inherit this.
    info.storage = kernel::Storage::Never;
    return info;
}

// A mirror of the model property N of the level U, published under `name` (the model's name unless said).
template <Uroven U, Jmeno N> constexpr kernel::PropInfo TextJako(const char* name, Pristup pristup)
{
    // The published name goes into the descriptor while N goes into the accessors. The line
    // TextJako<Porost, "OLH_98">("OLH", RW) is seen as OLH, yet reads and writes OLH_98 on the
    // stand.
    kernel::PropInfo info = Popis(name, kernel::tkLString);
    // Taking the address creates the accessor for this level and name. Nothing is looked up at
    // this point; the model is first consulted when the property is read.
    info.getString = &CtiText<U, N>;
    // Leaving the setter out is what makes a line read-only. PisText is then not even instantiated
    // for that pair.
    if (pristup == RW)
        info.setString = &PisText<U, N>;
    return info;
}
// Two lines may mirror one model property: "ODD" and "ODDEL" both lead to ODD of the compartment,
// so a write through either is seen through both.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo CeleJako(const char* name, Pristup pristup)
{
    kernel::PropInfo info = Popis(name, kernel::tkInteger);
    info.getOrdinal = &CtiPoradove<U, N>;
    // The condition is evaluated while the table is compiled, so at run time the descriptor simply
    // has a setter or has none.
    if (pristup == RW)
        info.setOrdinal = &PisPoradove<U, N>;
    return info;
}
// A flag is an integer line whose kind is changed afterwards. It keeps the ordinal accessors of
// CeleJako, including the special default of the conifer flags.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo PriznakJako(const char* name, Pristup pristup)
{
    kernel::PropInfo info = CeleJako<U, N>(name, pristup);
    // Overwrites the tkInteger set by CeleJako; this must come after that call, or the flag would
    // be published as a number.
    info.kind = kernel::tkEnumeration;
    // An enumeration needs names for its ordinals; here they are the Boolean ones, matching the 0
    // and 1 that the accessors carry.
    info.identifiers = kernel::kBooleanIdentifiers;
    return info;
}
// The line "Plocha_EV" shows why the two names are separate: the record row calls its property
// Plocha, and the flat view has to publish it under a name that tells the level.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo RealneJako(const char* name, Pristup pristup)
{
    kernel::PropInfo info = Popis(name, kernel::tkFloat);
    info.getFloat = &CtiRealne<U, N>;
    if (pristup == RW)
        info.setFloat = &PisRealne<U, N>;
    return info;
}
// Short form for the usual case in which the view and the model use the same name. The pointer
// N.text stays valid in the descriptor because a class-type template argument is an object with
// static lifetime.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo Text(Pristup pristup)
{
    return TextJako<U, N>(N.text, pristup);
}
// Publishes under N itself; take CeleJako when the view's name has to differ from the model's.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo Cele(Pristup pristup)
{
    return CeleJako<U, N>(N.text, pristup);
}
// Goes through PriznakJako and so through CeleJako, which means a change to the integer builder
// also affects the flags.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo Priznak(Pristup pristup)
{
    return PriznakJako<U, N>(N.text, pristup);
}
// The access argument has no default on purpose of clarity in the table: each mirror line has to
// say R or RW.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo Realne(Pristup pristup)
{
    return RealneJako<U, N>(N.text, pristup);
}

/// The colour code of the property N of the level's element (−1 without an element or a colour list).
template <Uroven U, Jmeno N> std::int64_t CtiBarvu(TElement& pohled)
{
    // The level gives a general TElement, while the colours are asked of TObecnyLesniPrvek, hence
    // the dynamic_cast. It yields null both for a missing element and for one of another class, so
    // a single test covers the two cases.
    auto* prvek = dynamic_cast<TObecnyLesniPrvek*>(Pohled(pohled).PrvekProCteni(U));
    // The name is passed directly to the element, without Vlastnost; the kind of the property
    // plays no part in finding its colour.
    return prvek ? forest::BarvaNaKod(prvek->BarvaVlastnosti(N.text)) : -1;
}
// The colour sits beside the value under a name of its own: Barva<Porost,
// "MAJ_KOD">("MAJ_KOD_BAR") reads the colour belonging to MAJ_KOD. The species colours use the
// level DrevinaVzdy while their values use Drevina, so the level must be picked for each line
// separately.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo Barva(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkInteger);
    // Only the getter is set, so a colour cannot be written through the view.
    info.getOrdinal = &CtiBarvu<U, N>;
    return info;
}

/// Whether the current stand has the special status numbered Cislo.
template <int Cislo> std::int64_t CtiExistujeZvlSt(TElement& pohled)
{
    // The unchecked cast relies on the level Porost delivering nothing but TPorost elements; the
    // function must not be reused for another level without changing the type.
    auto* porost = static_cast<TPorost*>(Pohled(pohled).PrvekProCteni(Uroven::Porost));
    // The status is asked for by its number as text without leading zeros: the line with 7 passes
    // "7", the one with 12 passes "12". With no current stand the answer is 0.
    return porost && porost->ExistujeZVL_ST(std::to_string(Cislo)) ? 1 : 0;
}
// The number is a template argument for the same reason as the names: the stored function pointer
// has no other way of knowing which status it stands for.
template <int Cislo> constexpr kernel::PropInfo ExistujeZvlSt(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkEnumeration);
    // Together with the enumeration kind this publishes the 0 or 1 as a Boolean.
    info.identifiers = kernel::kBooleanIdentifiers;
    info.getOrdinal = &CtiExistujeZvlSt<Cislo>;
    return info;
}

/// A value of month row Mesic of the unit's bark-beetle balance for the program's bark-beetle year; 0 without a
/// forest-management record.
template <auto Hodnota, int Mesic> std::int64_t CtiKurovec(TElement& pohled)
{
    // Starts from the unit itself through Celek() and not from a level's current element, so the
    // result does not depend on where the view stands.
    TRadekLHEvidenceMN* evidence = Pohled(pohled).Celek().GetRadekLHEvidenceMN();
    // The year is taken from the program switches on each read, so a changed year shows at the
    // next reading without any refresh here.
    TMesicKurovceMN* mesice = evidence ? evidence->KurovecZaRok(forest::Prepinace().rokKurovce) : nullptr;
    // Each step is tested before the next, so a missing record, year or month ends in 0. A reader
    // cannot tell such a gap from a true balance of 0.
    TMesicKurovce* mesic = mesice ? mesice->Mesic(Mesic) : nullptr;
    // Hodnota is a pointer to a TMesicKurovce getter. For "UbytekKurovce3" the call amounts to
    // GetUbytek() on row 3.
    return mesic ? (mesic->*Hodnota)() : 0;
}
// The table uses rows 0 to 12. Row 0 appears with its final state only, while rows 1 to 12 each
// have an increase, a decrease and a final state.
template <auto Hodnota, int Mesic> constexpr kernel::PropInfo Kurovec(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkInteger);
    info.getOrdinal = &CtiKurovec<Hodnota, Mesic>;
    return info;
}

/// A code-list check: 1 when the name property N of the level's element is not empty and does not begin with "*".
template <Uroven U, Jmeno N> std::int64_t CtiKontroluNazvu(TElement& pohled)
{
    // The level named here is that of the element holding the looked-up name, for example Skupina
    // for "KU_NAZ", even though the published check is called CisKU_KODvPoradku.
    TElement* prvek = Pohled(pohled).PrvekProCteni(U);
    // The name is fetched by GetPropStringByName, outside the cached path of Vlastnost. With no
    // element the check reads 0, the same as a failed check.
    return prvek ? TLHCPrezCele::NazevVPoradku(GetPropStringByName(prvek, N.text)) : 0;
}
// Published as an integer and not as a Boolean, so the result is read as a number. The name is
// always given, because the check and the property it tests are called differently.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo KontrolaNazvu(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkInteger);
    info.getOrdinal = &CtiKontroluNazvu<U, N>;
    return info;
}

/// A check the level's element answers itself (a Boolean property N): 1 when it is in order.
template <Uroven U, Jmeno N> std::int64_t CtiKontroluPrvku(TElement& pohled)
{
    TElement* prvek = Pohled(pohled).PrvekProCteni(U);
    // The condition groups as (element present and property true) ? 1 : 0, so a missing element
    // counts as not in order and the property is never asked on null.
    return prvek && prvek->GetPropertyBooleanByName(N.text) ? 1 : 0;
}
// Suits checks for which the element has a ready answer; KontrolaNazvu is for codes judged by the
// name found for them. Both give 0 or 1, so they look alike from outside.
template <Uroven U, Jmeno N> constexpr kernel::PropInfo KontrolaPrvku(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkInteger);
    info.getOrdinal = &CtiKontroluPrvku<U, N>;
    return info;
}

/// A warning with a fixed text: writing any value beeps and shows it.
template <Jmeno Text> void Ozvi(TElement&, std::int64_t)
{
    // Neither the element nor the value is used, so writing 0 warns just as writing 1 does. The
    // condition for the warning has to be decided by whoever writes the property.
    forest::Upozorni(Text.text);
}
// The message is itself the template argument, so each text gets its own setter. Inside this
// template Text means that message and hides the line builder of the same name above.
template <Jmeno Text> constexpr kernel::PropInfo Upozorneni(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkEnumeration);
    info.identifiers = kernel::kBooleanIdentifiers;
    // Only a setter is given: the property works as a command and has no value to read.
    info.setOrdinal = &Ozvi<Text>;
    return info;
}

/// An editing action: writing any value runs it.
template <void (TLHCPrezCele::*Metoda)()> void SpustAkci(TElement& pohled, std::int64_t)
{
    // The method is handed to Proved instead of being called here, so all actions started through
    // properties pass through one place in the view. The value written is ignored, and writing
    // false runs the action as well.
    Pohled(pohled).Proved(Metoda);
}
// Takes methods of the view without parameters or result. One method may serve several names:
// DoplnSLT and DoplnSLT1 both run DoplnSLT.
template <void (TLHCPrezCele::*Metoda)()> constexpr kernel::PropInfo Akce(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkEnumeration);
    info.identifiers = kernel::kBooleanIdentifiers;
    // As with the warnings there is no getter, so reading the property back cannot tell whether
    // the action has run.
    info.setOrdinal = &SpustAkci<Metoda>;
    return info;
}

/// The unit's way of filling the mandatory share of soil-improving species, named as in phs.ini.
constexpr const char* kZpusobyMZD[] = {"normalne", "dleHospodarskehoSouboru", "dlePodiluDrevin"};
// Unlike the actions and warnings, here the written value matters: it is the position in
// kZpusobyMZD.
void ZapisZpusobMZD(TElement& pohled, std::int64_t ordinal)
{
    // The limits match the three names of kZpusobyMZD, so another way of filling needs a new name
    // and a higher limit together. The test is made on the full 64-bit value, before the cast
    // could turn an out-of-range number into a meaningless enumerator.
    if (ordinal < 0 || ordinal > 2)
        throw platform::Exception("Neznámý způsob vyplnění povinného MZD.");
    // The cast goes by number, so the order of the names must agree with the enumerators. Ordinal
    // 1, named dleHospodarskehoSouboru, becomes the enumerator whose value is 1.
    Pohled(pohled).SetZpusobVyplneniPovinnehoMZD(static_cast<TZpusobVyplneniPovinnehoMZD>(ordinal));
}
// Written by hand and not through PriznakJako, since the enumeration has its own three names and
// the value goes to the unit through the view and not to a level's mirrored property.
constexpr kernel::PropInfo ZpusobMZD(const char* name)
{
    kernel::PropInfo info = Popis(name, kernel::tkEnumeration);
    // The names let the setting be given as text in the same words as the ini file; their
    // positions are the ordinals that ZapisZpusobMZD accepts.
    info.identifiers = kZpusobyMZD;
    info.setOrdinal = &ZapisZpusobMZD;
    return info;
}

using enum TLHCPrezCele::Uroven;

// The first template argument of a mirror line is the level, the second the model's name; a name
// in parentheses is the published one. A wrong model name compiles and fails only when read or
// written with an element present. Lines with kernel::ReadOnly, Property or WriteOnly call methods
// of the view itself, for values that no single model property supplies. The section comments
// group by subject and do not fix the level: the owner lines, for instance, stand under the stand
// but use Majitel.
constexpr kernel::PropInfo kPrezCeleProperties[] = {
    // forest unit
    Cele<Celek, "LHC_KOD">(R),
    Cele<Celek, "LHC_KOD_ID">(R),
    Text<Celek, "LHC_NAZ">(R),
    Text<Celek, "LHP_OD">(R),
    Text<Celek, "LHP_DO">(R),
    Text<Celek, "LHO_OD">(R),
    Text<Celek, "LHO_DO">(R),
    Text<Celek, "UHUL_KOD">(R),
    Text<Celek, "PUVOD_DAT">(R),
    Cele<Celek, "ETAT_TO">(R),
    Cele<Celek, "ETAT_TV">(R),
    Cele<Celek, "ETAT_TO_XML">(R),
    Cele<Celek, "ETAT_TV_XML">(R),
    Cele<Celek, "ETAT">(R),
    Text<Celek, "LHP_Z_OD">(R),
    Text<Celek, "LHP_Z_DO">(R),
    Text<Celek, "LHP_Z_RUR">(R),
    Text<Celek, "LHP_RUR">(R),
    Text<Celek, "LHP_LIC">(R),
    Text<Celek, "LHP_Z_LIC">(R),
    Text<Celek, "LHO_Z_OD">(R),
    Text<Celek, "LHO_Z_DO">(R),
    Text<Celek, "LHO_Z_RUR">(R),
    Text<Celek, "LHO_RUR">(R),
    Text<Celek, "LHO_LIC">(R),
    Text<Celek, "LHO_Z_LIC">(R),
    Realne<Celek, "MVYCH_DO40">(R),
    Realne<Celek, "VYCH_DO40">(R),
    Text<Celek, "MVYCH_DO40_XML">(R),
    Text<Celek, "VYCH_DO40_XML">(R),
    Cele<Celek, "TEZ_PROC">(R),
    Cele<Celek, "NOR_PAS">(R),
    Cele<Celek, "LHC_PN_PRO">(R),
    Cele<Celek, "LHC_IND">(R),
    Cele<Celek, "LHC_IND_TV">(R),
    Cele<Celek, "LHC_IND_TO">(R),
    Cele<Celek, "LHC_MAX">(R),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 0>("KonStavKurovce0"),
    Kurovec<&TMesicKurovce::GetPrirustek, 1>("PrirustekKurovce1"),
    Kurovec<&TMesicKurovce::GetUbytek, 1>("UbytekKurovce1"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 1>("KonStavKurovce1"),
    Kurovec<&TMesicKurovce::GetPrirustek, 2>("PrirustekKurovce2"),
    Kurovec<&TMesicKurovce::GetUbytek, 2>("UbytekKurovce2"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 2>("KonStavKurovce2"),
    Kurovec<&TMesicKurovce::GetPrirustek, 3>("PrirustekKurovce3"),
    Kurovec<&TMesicKurovce::GetUbytek, 3>("UbytekKurovce3"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 3>("KonStavKurovce3"),
    Kurovec<&TMesicKurovce::GetPrirustek, 4>("PrirustekKurovce4"),
    Kurovec<&TMesicKurovce::GetUbytek, 4>("UbytekKurovce4"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 4>("KonStavKurovce4"),
    Kurovec<&TMesicKurovce::GetPrirustek, 5>("PrirustekKurovce5"),
    Kurovec<&TMesicKurovce::GetUbytek, 5>("UbytekKurovce5"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 5>("KonStavKurovce5"),
    Kurovec<&TMesicKurovce::GetPrirustek, 6>("PrirustekKurovce6"),
    Kurovec<&TMesicKurovce::GetUbytek, 6>("UbytekKurovce6"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 6>("KonStavKurovce6"),
    Kurovec<&TMesicKurovce::GetPrirustek, 7>("PrirustekKurovce7"),
    Kurovec<&TMesicKurovce::GetUbytek, 7>("UbytekKurovce7"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 7>("KonStavKurovce7"),
    Kurovec<&TMesicKurovce::GetPrirustek, 8>("PrirustekKurovce8"),
    Kurovec<&TMesicKurovce::GetUbytek, 8>("UbytekKurovce8"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 8>("KonStavKurovce8"),
    Kurovec<&TMesicKurovce::GetPrirustek, 9>("PrirustekKurovce9"),
    Kurovec<&TMesicKurovce::GetUbytek, 9>("UbytekKurovce9"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 9>("KonStavKurovce9"),
    Kurovec<&TMesicKurovce::GetPrirustek, 10>("PrirustekKurovce10"),
    Kurovec<&TMesicKurovce::GetUbytek, 10>("UbytekKurovce10"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 10>("KonStavKurovce10"),
    Kurovec<&TMesicKurovce::GetPrirustek, 11>("PrirustekKurovce11"),
    Kurovec<&TMesicKurovce::GetUbytek, 11>("UbytekKurovce11"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 11>("KonStavKurovce11"),
    Kurovec<&TMesicKurovce::GetPrirustek, 12>("PrirustekKurovce12"),
    Kurovec<&TMesicKurovce::GetUbytek, 12>("UbytekKurovce12"),
    Kurovec<&TMesicKurovce::GetKonecnyStav, 12>("KonStavKurovce12"),
    // view
    kernel::ReadOnly<&TLHCPrezCele::GetZkrUznDr>("ZkrUznDr"),
    kernel::ReadOnly<&TLHCPrezCele::GetOddDilPorPskEtMinus>("OddDilPorPskEtMinus"),
    kernel::ReadOnly<&TLHCPrezCele::GetProvadetDrevinaExit>("ProvadetDrevinaExit"),
    kernel::ReadOnly<&TLHCPrezCele::GetZobrazovatPoskozeni>("ZobrazovatPoskozeni"),
    // compartment
    Cele<Oddeleni, "ODD">(RW),
    CeleJako<Oddeleni, "ODD">("ODDEL", RW),
    Cele<Oddeleni, "ODD_ID">(RW),
    // sub-compartment
    Text<Dilec, "DIL">(RW),
    // stand
    Text<Porost, "POR">(RW),
    Realne<Porost, "POR_P">(R),
    Realne<Porost, "POR_V">(R),
    Text<Porost, "PAS_OHR">(RW),
    Text<Porost, "LES_OBL">(RW),
    Cele<Porost, "KAT_SPEC">(RW),
    Text<Porost, "ZVL_STATUT">(RW),
    Text<Porost, "ZVL_STATUT_XML">(RW),
    Text<Porost, "MAJ_KOD">(RW),
    Barva<Porost, "MAJ_KOD">("MAJ_KOD_BAR"),
    Cele<Porost, "MAJ_DRUH">(RW),
    Text<Porost, "MAJ_NAZ">(R),
    kernel::ReadOnly<&TLHCPrezCele::GetMAJ_NAZ1>("MAJ_NAZ1"),
    kernel::ReadOnly<&TLHCPrezCele::GetMAJ_NAZ2>("MAJ_NAZ2"),
    kernel::ReadOnly<&TLHCPrezCele::GetMAJ_NAZ3>("MAJ_NAZ3"),
    Text<Porost, "SDR_POR">(RW),
    Text<Porost, "DRUH_POZ">(RW),
    TextJako<Porost, "OLH_98">("OLH", RW),
    TextJako<Porost, "POR_TEXT_Vse">("POR_TEXT_string", RW),
    Text<Porost, "HIST_ROZD">(RW),
    Cele<Porost, "HIST_LHC">(RW),
    Text<Porost, "HIST_LHPOD">(RW),
    Text<Porost, "KATEG_ST">(RW),
    Text<Porost, "HlavniKATEGORIE">(R),
    kernel::Property<&TLHCPrezCele::GetKategorieVcetnePrekryvu, &TLHCPrezCele::SetKategorieVcetnePrekryvu>(
        "KategorieVcetnePrekryvu")
        .NotStored(),
    Cele<Porost, "DRUH_UZIV_ST">(RW),
    Text<Porost, "TER_SK_POR_ST">(RW),
    Text<Porost, "ORG_UROVEN1">(RW),
    Text<Porost, "ORG_UROVEN2">(RW),
    Text<Porost, "ORG_UROVEN3">(RW),
    Text<Porost, "ORG_UROVEN1_nazev">(R),
    Text<Porost, "ORG_UROVEN2_nazev">(R),
    Text<Porost, "OLH_nazev">(R),
    Text<Porost, "DRUH_POZ_nazev">(R),
    Text<Porost, "LES_OBL_nazev">(R),
    kernel::ReadOnly<&TLHCPrezCele::GetVyberny_LES>("Vyberny_LES"),
    Text<Porost, "ZVL_STATUT_nazev">(R),
    ExistujeZvlSt<1>("ExistujeZVL_ST_1"),
    ExistujeZvlSt<2>("ExistujeZVL_ST_2"),
    ExistujeZvlSt<3>("ExistujeZVL_ST_3"),
    ExistujeZvlSt<4>("ExistujeZVL_ST_4"),
    ExistujeZvlSt<5>("ExistujeZVL_ST_5"),
    ExistujeZvlSt<6>("ExistujeZVL_ST_6"),
    ExistujeZvlSt<7>("ExistujeZVL_ST_7"),
    ExistujeZvlSt<8>("ExistujeZVL_ST_8"),
    ExistujeZvlSt<9>("ExistujeZVL_ST_9"),
    ExistujeZvlSt<10>("ExistujeZVL_ST_10"),
    ExistujeZvlSt<11>("ExistujeZVL_ST_11"),
    ExistujeZvlSt<12>("ExistujeZVL_ST_12"),
    ExistujeZvlSt<13>("ExistujeZVL_ST_13"),
    ExistujeZvlSt<14>("ExistujeZVL_ST_14"),
    ExistujeZvlSt<15>("ExistujeZVL_ST_15"),
    ExistujeZvlSt<16>("ExistujeZVL_ST_16"),
    ExistujeZvlSt<17>("ExistujeZVL_ST_17"),
    ExistujeZvlSt<18>("ExistujeZVL_ST_18"),
    ExistujeZvlSt<19>("ExistujeZVL_ST_19"),
    ExistujeZvlSt<20>("ExistujeZVL_ST_20"),
    ExistujeZvlSt<21>("ExistujeZVL_ST_21"),
    ExistujeZvlSt<22>("ExistujeZVL_ST_22"),
    ExistujeZvlSt<23>("ExistujeZVL_ST_23"),
    ExistujeZvlSt<24>("ExistujeZVL_ST_24"),
    ExistujeZvlSt<25>("ExistujeZVL_ST_25"),
    ExistujeZvlSt<26>("ExistujeZVL_ST_26"),
    ExistujeZvlSt<27>("ExistujeZVL_ST_27"),
    ExistujeZvlSt<28>("ExistujeZVL_ST_28"),
    ExistujeZvlSt<29>("ExistujeZVL_ST_29"),
    ExistujeZvlSt<30>("ExistujeZVL_ST_30"),
    ExistujeZvlSt<31>("ExistujeZVL_ST_31"),
    ExistujeZvlSt<32>("ExistujeZVL_ST_32"),
    ExistujeZvlSt<33>("ExistujeZVL_ST_33"),
    ExistujeZvlSt<34>("ExistujeZVL_ST_34"),
    ExistujeZvlSt<35>("ExistujeZVL_ST_35"),
    ExistujeZvlSt<36>("ExistujeZVL_ST_36"),
    ExistujeZvlSt<37>("ExistujeZVL_ST_37"),
    ExistujeZvlSt<38>("ExistujeZVL_ST_38"),
    ExistujeZvlSt<39>("ExistujeZVL_ST_39"),
    ExistujeZvlSt<40>("ExistujeZVL_ST_40"),
    ExistujeZvlSt<41>("ExistujeZVL_ST_41"),
    ExistujeZvlSt<42>("ExistujeZVL_ST_42"),
    ExistujeZvlSt<43>("ExistujeZVL_ST_43"),
    ExistujeZvlSt<44>("ExistujeZVL_ST_44"),
    ExistujeZvlSt<45>("ExistujeZVL_ST_45"),
    ExistujeZvlSt<46>("ExistujeZVL_ST_46"),
    ExistujeZvlSt<47>("ExistujeZVL_ST_47"),
    ExistujeZvlSt<48>("ExistujeZVL_ST_48"),
    ExistujeZvlSt<49>("ExistujeZVL_ST_49"),
    ExistujeZvlSt<50>("ExistujeZVL_ST_50"),
    ExistujeZvlSt<51>("ExistujeZVL_ST_51"),
    ExistujeZvlSt<52>("ExistujeZVL_ST_52"),
    ExistujeZvlSt<53>("ExistujeZVL_ST_53"),
    ExistujeZvlSt<54>("ExistujeZVL_ST_54"),
    ExistujeZvlSt<55>("ExistujeZVL_ST_55"),
    ExistujeZvlSt<56>("ExistujeZVL_ST_56"),
    ExistujeZvlSt<57>("ExistujeZVL_ST_57"),
    ExistujeZvlSt<58>("ExistujeZVL_ST_58"),
    ExistujeZvlSt<59>("ExistujeZVL_ST_59"),
    ExistujeZvlSt<60>("ExistujeZVL_ST_60"),
    ExistujeZvlSt<61>("ExistujeZVL_ST_61"),
    ExistujeZvlSt<62>("ExistujeZVL_ST_62"),
    Text<Majitel, "LV_C">(R),
    Text<Majitel, "PARCIS_C">(R),
    Text<Majitel, "PARPOD_C">(R),
    Text<Majitel, "PARDIL_C">(R),
    Text<Majitel, "PARVYM_C">(R),
    Text<Majitel, "DRUH_POZ_C">(R),
    Text<Majitel, "PUPFL_C">(R),
    Cele<Majitel, "TEZB_VYP_C">(R),
    Cele<Majitel, "TEZB_MAX_C">(R),
    Realne<Majitel, "LesniPoz_C">(R),
    Realne<Majitel, "JinePoz_C">(R),
    Text<Majitel, "RodneCis_C">(R),
    Text<Majitel, "JmePrijm_C">(R),
    Text<Majitel, "ICO_C">(R),
    Text<Majitel, "ObchodJm_C">(R),
    Text<Majitel, "Zastupce_C">(R),
    Cele<Majitel, "PSC_C">(R),
    Text<Majitel, "AdrObec_C">(R),
    Text<Majitel, "AdrUlice_C">(R),
    Text<Majitel, "AdrCDomu_C">(R),
    Text<Majitel, "Obec_C">(R),
    Text<Majitel, "OSTATNI_C">(R),
    Cele<Majitel, "KOD_C">(R),
    Cele<Majitel, "DOPLKOD_C">(R),
    Text<Majitel, "CISJEDN_C">(R),
    Text<Majitel, "DATVYDANI_C">(R),
    Text<Majitel, "UZIVATEL_C">(R),
    Text<Majitel, "ZADATEL_C">(R),
    Text<Majitel, "CISORG_C">(R),
    Text<Majitel, "ODB_SPR_C">(R),
    Text<Majitel, "NAJDATE_C">(R),
    Text<Majitel, "NAJPLAT_C">(R),
    Text<Majitel, "CJ_ROZHOD_C">(R),
    Text<Majitel, "NAHRADA_C">(R),
    Text<Majitel, "POZN_C">(R),
    Text<Majitel, "UZIV_C">(R),
    Text<Majitel, "DOHODA_C">(R),
    Text<Majitel, "CjOU_C">(R),
    TextJako<Majitel, "LES_URAD_nazev_C1">("LES_URAD_nazev_C", R),
    Text<Majitel, "JmePrijmZpln_C">(R),
    Text<Majitel, "PSCZpln_C">(R),
    Text<Majitel, "EMailZpln_C">(R),
    Text<Majitel, "ObecZpln_C">(R),
    Text<Majitel, "TelefonZpln_C">(R),
    Text<Majitel, "UliceZpln_C">(R),
    Text<Majitel, "CDomuZpln_C">(R),
    Text<Majitel, "FaxZpln_C">(R),
    Text<Majitel, "VPred_C">(R),
    Text<Majitel, "DnePred_C">(R),
    Text<Majitel, "PrilohyPred_C">(R),
    Text<Majitel, "ZastOU_C">(R),
    Cele<Majitel, "TEZB_VYCH_C">(R),
    Cele<Majitel, "ZAS_CEL_C">(R),
    Text<Majitel, "PSC_txt_C">(R),
    // stand group
    Text<Skupina, "PSK">(RW),
    Text<Skupina, "PSK_XML">(RW),
    Text<Skupina, "LT">(RW),
    Text<Skupina, "SLT">(RW),
    Text<Skupina, "STAN_RADA">(R),
    Cele<Skupina, "PRIB_VZD">(RW),
    Text<Skupina, "HOSP_TVAR">(RW),
    Text<Skupina, "TER_TYP">(RW),
    Text<Skupina, "TER_TYP_Nazev">(R),
    Text<Skupina, "Terenni_skupina">(RW),
    Cele<Skupina, "Uzivatel">(RW),
    Cele<Skupina, "HOSP_ZP">(RW),
    Text<Skupina, "HOSP_ZP_Nazev">(R),
    Barva<Skupina, "HOSP_ZP">("HOSP_ZP_BAR"),
    Realne<Skupina, "PSK_P">(RW),
    Realne<Skupina, "PSK_P0">(RW),
    Realne<Skupina, "PSK_V">(RW),
    Text<Skupina, "DAN">(RW),
    Text<Skupina, "DAN_Nazev">(R),
    Text<Skupina, "PSK_TEXT">(RW),
    kernel::ReadOnly<&TLHCPrezCele::GetPSK_CELEOZNACENI>("PSK_CELEOZNACENI"),
    Cele<Skupina, "KVAL_P">(RW),
    Cele<Skupina, "KAT_PAR_KOD">(RW),
    Text<Skupina, "SKUPPARC">(RW),
    Cele<Skupina, "LES_URAD">(RW),
    TextJako<Skupina, "KRAJ">("Kraj", R),
    Cele<Skupina, "KU_KOD">(RW),
    Text<Skupina, "LES_URAD_Nazev">(R),
    TextJako<Skupina, "LES_URAD_NazevBezCisla">("LES_URAD_NazevBezCis", R),
    Text<Skupina, "KU_NAZ">(R),
    Text<Skupina, "KVAL_P_nazev">(R),
    Text<Skupina, "EVL_KOD">(RW),
    Cele<Skupina, "PO_KOD">(RW),
    Cele<Skupina, "CHKO_KOD">(RW),
    Cele<Skupina, "CHKO_Z_KOD">(RW),
    Cele<Skupina, "NP_KOD">(RW),
    Cele<Skupina, "NP_Z_KOD">(RW),
    Text<Skupina, "NPP_KOD">(RW),
    Text<Skupina, "NPR_KOD">(RW),
    Cele<Skupina, "PP_KOD">(RW),
    Cele<Skupina, "PR_KOD">(RW),
    Cele<Skupina, "SCHU_KOD">(RW),
    Text<Skupina, "NMD_Text">(R),
    Text<Skupina, "DTO_Text">(R),
    // storey
    Text<Etaz, "ETAZ">(RW),
    Cele<Etaz, "HS">(RW),
    Realne<Etaz, "ETAZ_PP">(RW),
    Realne<Etaz, "ETAZ_PS">(RW),
    Priznak<Etaz, "ETAZ_PSMenit">(RW),
    Barva<Etaz, "ETAZ_PS">("ETAZ_PS_BAR"),
    Cele<Etaz, "OBMYTI">(RW),
    Cele<Etaz, "OBN_DOBA">(RW),
    Cele<Etaz, "POC_OBNOVY">(RW),
    Cele<Etaz, "PROC_HS">(R),
    Text<Etaz, "ODVOZ_TEZ">(R),
    Cele<Etaz, "VEK">(RW),
    Cele<Etaz, "ZAKM">(RW),
    Cele<Etaz, "M_Z_ZASOBY">(RW),
    Cele<Etaz, "KVAL_HS">(RW),
    Cele<Etaz, "Rok_zjisteni_zasoby">(RW),
    Cele<Etaz, "MZDi">(RW),
    Text<Etaz, "MZDs">(RW),
    Cele<Etaz, "MZD">(R),
    Barva<Etaz, "MZDs">("MZDs_BAR"),
    Text<Etaz, "HOSP_TV">(RW),
    Realne<Etaz, "PRO_P">(RW),
    Priznak<Etaz, "PRO_PMenit">(RW),
    Text<Etaz, "PRO_NAL">(RW),
    Cele<Etaz, "PRO_NALi">(R),
    Cele<Etaz, "PRO_POC">(RW),
    Realne<Etaz, "TV_P">(RW),
    Priznak<Etaz, "TV_PMenit">(RW),
    Text<Etaz, "TV_NAL">(RW),
    Cele<Etaz, "TV_NALi">(R),
    Cele<Etaz, "TV_POC">(RW),
    Realne<Etaz, "TO_P">(RW),
    Priznak<Etaz, "TO_PMenit">(RW),
    Text<Etaz, "TO_NAL">(RW),
    Text<Etaz, "TO_DUVOD">(RW),
    Text<Etaz, "TO_ZPUSOB">(RW),
    Text<Etaz, "EKOL_HOD">(RW),
    Realne<Etaz, "TVYB_P">(RW),
    Text<Etaz, "TVYB_NAL">(RW),
    Cele<Etaz, "ProcentoTODleObmObn">(R),
    Cele<Etaz, "MZDDleHS">(R),
    Cele<Etaz, "MZDzeZales">(R),
    Cele<Etaz, "ZP_TEZ_ST">(RW),
    Cele<Etaz, "TER_TYP_ST">(RW),
    Cele<Etaz, "NALEH_ST">(RW),
    Text<Etaz, "ZAL_DRUH_ETAZ">(R),
    kernel::Property<&TLHCPrezCele::GetZAL_P_ETAZ, &TLHCPrezCele::SetZAL_P_ETAZ>("ZAL_P_ETAZ").NotStored(),
    Realne<Etaz, "ZAL_P_RUR">(RW),
    Cele<Etaz, "ZastoupeniDrevin">(R),
    Cele<Etaz, "ZastoupeniDrevinZal">(R),
    Cele<Etaz, "Etaz_ZAS_CELK">(R),
    Cele<Etaz, "Etaz_ZAS_HA">(R),
    Cele<Etaz, "Etaz_OBJ_SOUS">(R),
    Cele<Etaz, "EtazN_ObjemHaTV">(R),
    Cele<Etaz, "Etaz_TV">(R),
    Cele<Etaz, "Etaz_TO">(R),
    Realne<Etaz, "RedukovanaPlochaEtDleZasoby">(R),
    Realne<Etaz, "PocitaneZakmeneniFlo">(R),
    Cele<Etaz, "PocitaneZakmeneniInt">(R),
    Cele<Etaz, "VekovyStupen">(R),
    Cele<Etaz, "NejmensiTabulkovaZasoba">(R),
    Priznak<Etaz, "MusiBytMZD">(R),
    Priznak<Etaz, "JeIndex_vxyz">(R),
    Cele<Etaz, "DruhVykonu">(R),
    Text<Etaz, "zasahDlePHS">(R),
    Cele<Etaz, "IEtaze">(R),
    Text<Etaz, "VsechnyMZDr">(R),
    kernel::ReadOnly<&TLHCPrezCele::GetAlesponJednoZAL_P_st_BAR>("AlesponJednoZAL_P_st_BAR"),
    // species
    Text<Drevina, "DR_ZKR">(RW),
    Cele<Drevina, "DR_KOD">(R),
    Cele<Drevina, "ZAST">(RW),
    Barva<DrevinaVzdy, "ZAST">("ZAST_BAR"),
    Cele<Drevina, "TLOUSTKA">(RW),
    Cele<Drevina, "VYSKA">(RW),
    Cele<Drevina, "BON_A">(RW),
    Barva<DrevinaVzdy, "BON_A">("BON_A_BAR"),
    Cele<Drevina, "ZAS_TAB_HA">(RW),
    Cele<Drevina, "DR_ZAS_HA">(RW),
    Barva<DrevinaVzdy, "DR_ZAS_HA">("DR_ZAS_HA_BAR"),
    Cele<Drevina, "DR_ZAS_CEL">(RW),
    Barva<DrevinaVzdy, "DR_ZAS_CEL">("DR_ZAS_CEL_BAR"),
    Cele<Drevina, "POCET_KMENU">(RW),
    Barva<DrevinaVzdy, "POCET_KMENU">("POCET_KMENU_BAR"),
    Cele<Drevina, "POCET_KMENUVypocteny">(R),
    Realne<Drevina, "VYCETNI_ZAKLADNA">(RW),
    Barva<DrevinaVzdy, "VYCETNI_ZAKLADNA">("VYCETNI_ZAKLADNA_BAR"),
    Realne<Drevina, "VYCETNI_ZAKLADNATabul">(R),
    Text<Drevina, "GEN_KLAS">(RW),
    Text<Drevina, "VYB_STR">(RW),
    Cele<Drevina, "VYB_STRInt">(RW),
    Text<Drevina, "DR_PUVOD">(RW),
    Text<Drevina, "DR_PUVOD_nazev">(R),
    Realne<Drevina, "HMOT">(R),
    Text<Drevina, "IMISE">(RW),
    Cele<Drevina, "PROC_SOUS">(RW),
    Cele<Drevina, "OBJ_SOUS">(RW),
    Text<Drevina, "DR_KVAL">(RW),
    Cele<Drevina, "BON_R">(RW),
    Cele<Drevina, "BON_RVyhl">(RW),
    Realne<Drevina, "Vi">(RW),
    Cele<Drevina, "METODA_ZJISTENI_PRIRUSTU">(RW),
    Cele<Drevina, "DR_CBP">(RW),
    Realne<Drevina, "PLOCHA_DREVINY">(R),
    Cele<Drevina, "POC_JEHL">(RW),
    Text<Drevina, "ZPZADZAS">(RW),
    Text<Drevina, "DR_STAV_ZPRAC">(RW),
    Cele<Drevina, "N_ProcentoTV">(RW),
    Cele<Drevina, "N_ObjemHaTV">(RW),
    Cele<Drevina, "DR_TV">(RW),
    Cele<Drevina, "KontrolniN_ObjemHaTV">(R),
    Text<Drevina, "ZpZadTV">(RW),
    Text<Drevina, "TV_STAV_ZPRAC">(RW),
    Cele<Drevina, "DR_TO">(RW),
    Text<Drevina, "ZpZadTO">(RW),
    Text<Drevina, "TO_STAV_ZPRAC">(RW),
    Cele<Drevina, "DR_TVYB">(RW),
    Priznak<Drevina, "Jehlicnaty">(R),
    Realne<Drevina, "RedukovanaPlochaDrDleZasoby">(R),
    Cele<Drevina, "VypoctenaTabulkovaZasoba">(R),
    Cele<Drevina, "VypoctenaDR_ZAS_HAzTabulek">(R),
    CeleJako<Drevina, "KontrolniDR_ZAS_HADleETAZ_PS">("KontrolniDR_ZAS_HA", R),
    CeleJako<Drevina, "VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS">("VypoctenaDR_ZAS_CELzTabulek", R),
    Cele<Drevina, "KontrolniDR_ZAS_CEL">(R),
    Realne<DrevinaVzdy, "StihlKoef">(R),
    // damage
    Cele<Poskozeni, "POSKOZ_D">(R),
    Cele<Poskozeni, "POSKOZ_R">(R),
    Cele<Poskozeni, "POSKOZ_ST">(R),
    Cele<Poskozeni, "POSKOZ_R10">(R),
    kernel::ReadOnly<&TLHCPrezCele::GetPOSKOZ_RZaEtaz>("POSKOZ_RZaEtaz"),
    kernel::ReadOnly<&TLHCPrezCele::GetPOSKOZ_R26ZaEtaz>("POSKOZ_R26ZaEtaz"),
    kernel::ReadOnly<&TLHCPrezCele::GetPOSKOZ_R26_17ZaEtaz>("POSKOZ_R26_17ZaEtaz"),
    kernel::ReadOnly<&TLHCPrezCele::GetPOSKOZ_R26>("POSKOZ_R26"),
    // afforestation row
    Priznak<Zalesneni, "Jehlicnaty_ZAL">(R),
    Text<Zalesneni, "ZAL_DRUH">(R),
    Realne<Zalesneni, "ZAL_P">(R),
    Text<Zalesneni, "ZAL_DR">(R),
    Cele<Zalesneni, "ZAL_DR_P">(R),
    Text<Zalesneni, "ZAL_P_st">(R),
    kernel::ReadOnly<&TLHCPrezCele::GetZAL_P_st_BAR>("ZAL_P_st_BAR"),
    // other land
    Cele<JinyPozemek, "JP">(R),
    Text<JinyPozemek, "JP_PUPFL">(R),
    Realne<JinyPozemek, "JP_P0">(R),
    Realne<JinyPozemek, "JP_P">(R),
    Realne<JinyPozemek, "JP_V">(R),
    Text<JinyPozemek, "JP_P_st">(R),
    Text<JinyPozemek, "JP_V_st">(R),
    Text<JinyPozemek, "DRUH_POZ_JP">(R),
    Text<JinyPozemek, "JP_VYUZ">(R),
    Text<JinyPozemek, "JP_DRUH">(R),
    Text<JinyPozemek, "MAJ_KOD_JP">(R),
    Cele<JinyPozemek, "MAJ_DRUH_JP">(R),
    Text<JinyPozemek, "MAJ_NAZ_JP">(R),
    Cele<JinyPozemek, "LES_URAD_JP">(R),
    Cele<JinyPozemek, "KU_KOD_JP">(R),
    TextJako<JinyPozemek, "LES_URAD_JP_nazev">("LES_URAD_JP_Nazev", R),
    Text<JinyPozemek, "KU_NAZ_JP">(R),
    Cele<JinyPozemek, "KVAL_P_JP">(R),
    Cele<JinyPozemek, "KAT_PAR_KOD_JP">(R),
    Text<JinyPozemek, "SKUPPARC_JP">(R),
    // non-forest land
    Cele<Bezlesi, "BZL">(R),
    Realne<Bezlesi, "BZL_P0">(R),
    Realne<Bezlesi, "BZL_P">(R),
    Realne<Bezlesi, "BZL_V">(R),
    Text<Bezlesi, "BZL_P_st">(R),
    Text<Bezlesi, "BZL_V_st">(R),
    Text<Bezlesi, "BZL_VYUZ">(R),
    Text<Bezlesi, "BZL_DRUH">(R),
    Cele<Bezlesi, "LES_URAD_BZL">(R),
    Cele<Bezlesi, "KU_KOD_BZL">(R),
    Text<Bezlesi, "LES_URAD_BZL_nazev">(R),
    Text<Bezlesi, "KU_NAZ_BZL">(R),
    Cele<Bezlesi, "KVAL_P_BZL">(R),
    Cele<Bezlesi, "KAT_PAR_KOD_BZL">(R),
    Text<Bezlesi, "SKUPPARC_BZL">(R),
    // other area
    Cele<Ostatni, "OST">(R),
    Realne<Ostatni, "OST_P0">(R),
    Realne<Ostatni, "OST_P">(R),
    Realne<Ostatni, "OST_V">(R),
    Text<Ostatni, "OST_P_st">(R),
    Text<Ostatni, "OST_V_st">(R),
    Text<Ostatni, "OST_VYUZ">(R),
    Text<Ostatni, "OP_DRUH">(R),
    Cele<Ostatni, "LES_URAD_OST">(R),
    Cele<Ostatni, "KU_KOD_OST">(R),
    Cele<Ostatni, "KVAL_P_OST">(R),
    Text<Ostatni, "DRUH_POZ_OST">(R),
    Cele<Ostatni, "POT_VLAST_OST">(R),
    Text<Ostatni, "SKUPPARC_OST">(R),
    Cele<Ostatni, "OP">(R),
    Text<Ostatni, "OP_P_XML">(R),
    Text<Ostatni, "OP_P0_XML">(R),
    Text<Ostatni, "OP_V_XML">(R),
    Text<Ostatni, "OP_VYUZ">(R),
    // forest-management record row
    Cele<RadekEvidence, "CisloDokladu">(R),
    Text<RadekEvidence, "DruhUkonu">(R),
    Cele<RadekEvidence, "DruhPohybu">(R),
    Cele<RadekEvidence, "Vykon">(R),
    Cele<RadekEvidence, "PodVykon">(R),
    CeleJako<RadekEvidence, "Rok">("Rok_EV", R),
    CeleJako<RadekEvidence, "Mesic">("Mesic_EV", R),
    TextJako<RadekEvidence, "Drevina">("Drevina_EV", R),
    RealneJako<RadekEvidence, "Plocha">("Plocha_EV", R),
    RealneJako<RadekEvidence, "Mnozstvi">("Mnozstvi_EV", R),
    TextJako<RadekEvidence, "Poznamka">("Poznamka_EV", R),
    Cele<RadekEvidence, "PrirustekHoliny">(R),
    CeleJako<RadekEvidence, "Kod">("Kod_EV", R),
    Text<RadekEvidence, "NazevCinnosti">(R),
    TextJako<RadekEvidence, "Srafa">("Srafa_EV", R),
    TextJako<RadekEvidence, "JeMZD">("JeMZD_EV", R),
    // checks of codes against their code lists
    KontrolaNazvu<Porost, "MAJ_NAZ">("CisMAJ_KODvPoradku"),
    KontrolaNazvu<Porost, "MAJ_DR_NAZ">("CisMAJ_DRUHvPoradku"),
    KontrolaNazvu<Porost, "PAS_OHR_nazev">("CisPAS_OHRvPoradku"),
    KontrolaNazvu<Porost, "OLH_nazev">("CisOLHvPoradku"),
    KontrolaNazvu<Porost, "LES_OBL_nazev">("CisLES_OBLvPoradku"),
    KontrolaNazvu<Porost, "SDR_POR_nazev">("CisSDR_PORvPoradku"),
    KontrolaNazvu<Porost, "DRUH_POZ_nazev">("CisDRUH_POZvPoradku"),
    KontrolaNazvu<Porost, "ORG_UROVEN1_nazev">("CisORG_UROVEN1vPoradku"),
    KontrolaNazvu<Porost, "ORG_UROVEN2_nazev">("CisORG_UROVEN2vPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetCisZVL_STATUTvPoradku>("CisZVL_STATUTvPoradku"),
    KontrolaNazvu<Skupina, "LES_URAD_Nazev">("CisLES_URADvPoradku"),
    KontrolaNazvu<Skupina, "KU_NAZ">("CisKU_KODvPoradku"),
    KontrolaNazvu<Skupina, "KVAL_P_nazev">("CisKVAL_PvPoradku"),
    KontrolaNazvu<Skupina, "TER_TYP_Nazev">("CisTER_TYPvPoradku"),
    KontrolaNazvu<Skupina, "PLT_nazev">("CisPLT_PSKvPoradku"),
    KontrolaNazvu<Skupina, "HOSP_ZP_Nazev">("CisHOSP_ZPvPoradku"),
    KontrolaNazvu<Skupina, "DAN_Nazev">("CisDANvPoradku"),
    KontrolaNazvu<Skupina, "POT_VLAST_Nazev">("CisPOT_VLASTvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetCisHSvPoradku>("CisHSvPoradku"),
    KontrolaNazvu<Etaz, "M_Z_ZASOBY_nazev">("CisM_Z_ZASOBYvPoradku"),
    KontrolaNazvu<Etaz, "PRO_NAL_nazev">("CisPRO_NALvPoradku"),
    KontrolaNazvu<Etaz, "TV_NAL_nazev">("CisTV_NALvPoradku"),
    KontrolaNazvu<Etaz, "TO_NAL_nazev">("CisTO_NALvPoradku"),
    KontrolaNazvu<Etaz, "ZAL_DRUH_nazev">("CisZAL_DRUHvPoradku"),
    KontrolaNazvu<Etaz, "TO_ZPUSOB_nazev">("CisTO_ZPUSOBvPoradku"),
    KontrolaNazvu<Etaz, "TO_DUVOD_nazev">("CisTO_DUVOD_nazevvPoradku"),
    KontrolaNazvu<Etaz, "HOSP_TV_nazev">("CisHOSP_TVvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetCisIMISEvPoradku>("CisIMISEvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetCisPOSKOZ_DvPoradku>("CisPOSKOZ_DvPoradku"),
    KontrolaNazvu<Bezlesi, "PLT_nazev">("CisPLT_BZLvPoradku"),
    KontrolaPrvku<Bezlesi, "BZL_DRUHVPoradku">("CisBZL_DRUHvPoradku"),
    KontrolaPrvku<JinyPozemek, "JP_DRUHVPoradku">("CisJP_DRUHvPoradku"),
    KontrolaPrvku<Ostatni, "OP_DRUHVPoradku">("CisOP_DRUHvPoradku"),
    // other checks
    kernel::ReadOnly<&TLHCPrezCele::GetOznSkupinyvPoradku>("OznSkupinyvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetOznEtazevPoradku>("OznEtazevPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetLTvPoradku>("LTvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetHolinaAVek0vPoradku>("HolinaAVek0vPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetVek0aZakmvPoradku>("Vek0aZakmvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetJeToHolina>("JeToHolina"),
    kernel::ReadOnly<&TLHCPrezCele::GetDR_ZKRvPoradku>("DR_ZKRvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetZAL_DRvPoradku>("ZAL_DRvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetVyskaAVekVPoradku>("VyskaAVekVPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetBON_AvPoradku>("BON_AvPoradku"),
    kernel::ReadOnly<&TLHCPrezCele::GetPosledniDrevina>("PosledniDrevina"),
    kernel::ReadOnly<&TLHCPrezCele::GetMusiBytMZDi>("MusiBytMZDi"),
    kernel::ReadOnly<&TLHCPrezCele::GetMusiBytDTOi>("MusiBytDTOi"),
    kernel::ReadOnly<&TLHCPrezCele::GetPredchZadZasob>("PredchZadZasob"),
    kernel::ReadOnly<&TLHCPrezCele::GetSediBarvaZasob_a_M_Z_ZASOBY>("SediBarvaZasob_a_M_Z_ZASOBY"),
    kernel::ReadOnly<&TLHCPrezCele::GetKonfliktBarevVZasobach>("KonfliktBarevVZasobach"),
    // warnings
    Upozorneni<"Hodnota není v číselníku!">("OzviSeNaCiselnik"),
    Upozorneni<"Označení porostní skupiny není správné!">("OzviSeNaOznSkupiny"),
    Upozorneni<"Označení etáže není správné!">("OzviSeNaOznEtaze"),
    Upozorneni<"Lesní typ není vyplněn správně!">("OzviSeNaLT"),
    Upozorneni<"Věk je roven 0 a etáž neni označena jako holina, nebo věk není roven 0 a etáž je označena jako "
               "holina.">("OzviSeHolinaAVek0"),
    Upozorneni<"Pokud je věk je roven 0 a musí být zakmenění rovno 0, a naopak.">("OzviSeZakmAVek0"),
    Upozorneni<"Zakmenění příliš vysoké.">("OzviSeZakmVetsi"),
    Upozorneni<"Zkratka dřeviny je chybně.">("OzviSeNaDR_ZKR"),
    Upozorneni<"Zkratka dřeviny je chybně. Zadej ji znovu.">("OzviSeNaZnovuDR_ZKR"),
    Upozorneni<"Plocha zalesnění není rovna součtu plochy dřevin zalesnění.">("OzviSeNaProcentaZalesneni"),
    Upozorneni<"Výška neodpovídá tloušťce.">("OzviSeNaStihlKoef"),
    Upozorneni<"Výška neodpovídá věku.">("OzviSeNaVyskaAVek"),
    Upozorneni<"Etáž vyplněna.">("OzviSeEtazVyplnena"),
    Upozorneni<"MZD nesmí být vyplněno.">("OzviSeMZDNesmiByt"),
    Upozorneni<"Navržené dřeviny k zalesnění nedosahují procenta MZD.">("OzviSeNaMZDzeZales"),
    kernel::WriteOnly<&TLHCPrezCele::SetOzviSeNaBON_AvPoradku>("OzviSeNaBON_AvPoradku"),
    kernel::WriteOnly<&TLHCPrezCele::SetOzviSeNaKonfliktBarev>("OzviSeNaKonfliktBarev"),
    kernel::WriteOnly<&TLHCPrezCele::SetOzviSeNaStejnouDR_ZKR>("OzviSeNaStejnouDR_ZKR"),
    // switches
    kernel::WriteOnly<&TLHCPrezCele::SetNastavProvadetExitDreviny>("NastavProvadetExitDreviny"),
    kernel::WriteOnly<&TLHCPrezCele::SetNastavNeProvadetExitDreviny>("NastavNeProvadetExitDreviny"),
    kernel::WriteOnly<&TLHCPrezCele::SetNastavZobrazovatPoskozeni>("NastavZobrazovatPoskozeni"),
    kernel::WriteOnly<&TLHCPrezCele::SetNastavNeZobrazovatPoskozeni>("NastavNeZobrazovatPoskozeni"),
    kernel::WriteOnly<&TLHCPrezCele::SetNastavNabizetZast100>("NastavNabizetZast100"),
    kernel::WriteOnly<&TLHCPrezCele::SetNastavNezobrazovatNMD_DTO>("NastavNezobrazovatNMD_DTO"),
    // editing actions
    Akce<&TLHCPrezCele::UpravDIL>("UpravDIL"),
    Akce<&TLHCPrezCele::UpravPOR>("UpravPOR"),
    Akce<&TLHCPrezCele::UpravDAN>("UpravDAN"),
    Akce<&TLHCPrezCele::UpravPSK>("UpravPSK"),
    Akce<&TLHCPrezCele::UpravETAZ>("UpravETAZ"),
    Akce<&TLHCPrezCele::UpravLT>("UpravLT"),
    Akce<&TLHCPrezCele::DoplnSLT>("DoplnSLT"),
    Akce<&TLHCPrezCele::DoplnSLT>("DoplnSLT1"),
    Akce<&TLHCPrezCele::UpravDR_ZKR>("UpravDR_ZKR"),
    Akce<&TLHCPrezCele::UpravZAL_DR>("UpravZAL_DR"),
    Akce<&TLHCPrezCele::UpravGEN_KLAS>("UpravGEN_KLAS"),
    Akce<&TLHCPrezCele::DuplicitaDIL>("DuplicitaDIL"),
    Akce<&TLHCPrezCele::DuplicitaPOR>("DuplicitaPOR"),
    Akce<&TLHCPrezCele::DoplnOznPSKdleEtazi>("DoplnOznPSKdleEtazi"),
    Akce<&TLHCPrezCele::DoplnEtazZPSK>("DoplnEtazZPSK"),
    Akce<&TLHCPrezCele::DoplnTerenniSkupinu>("DoplnTerenniSkupinu"),
    Akce<&TLHCPrezCele::DoplnEtaz_PS>("DoplnEtaz_PS"),
    Akce<&TLHCPrezCele::DoplnEtaz_PSDlePODIL_ET>("DoplnEtaz_PSDlePODIL_ET"),
    Akce<&TLHCPrezCele::DoplnPODIL_ETdleETAZ_PS>("DoplnPODIL_ETdleETAZ_PS"),
    Akce<&TLHCPrezCele::DoplnKategorii>("DoplnKategorii"),
    Akce<&TLHCPrezCele::DoplnZvlSt>("DoplnZvlSt"),
    Akce<&TLHCPrezCele::DoplnOchrPrirDleKategPor_PSK>("DoplnOchrPrirDleKategPor_PSK"),
    Akce<&TLHCPrezCele::DoplnOchrPrirDleKategPor_BZL>("DoplnOchrPrirDleKategPor_BZL"),
    Akce<&TLHCPrezCele::DoplnOchrPrirDleKategPor_JP>("DoplnOchrPrirDleKategPor_JP"),
    Akce<&TLHCPrezCele::DoplnOchrPrirDleKategPor_OST>("DoplnOchrPrirDleKategPor_OST"),
    Akce<&TLHCPrezCele::DoplnOchrPrirDleKategPor_DoPorostu>("DoplnOchrPrirDleKategPor_DoPorostu"),
    Akce<&TLHCPrezCele::DoplnPoznamkuDleKategPor_PSK>("DoplnPoznamkuDleKategPor_PSK"),
    Akce<&TLHCPrezCele::DoplnPoznamkuDleKategPor_BZL>("DoplnPoznamkuDleKategPor_BZL"),
    Akce<&TLHCPrezCele::DoplnPoznamkuDleKategPor_JP>("DoplnPoznamkuDleKategPor_JP"),
    Akce<&TLHCPrezCele::DoplnPoznamkuDleKategPor_OST>("DoplnPoznamkuDleKategPor_OST"),
    Akce<&TLHCPrezCele::PrvniMistoPSKDleParkDoPozn>("PrvniMistoPSKDleParkDoPozn"),
    Akce<&TLHCPrezCele::SpoctiPLT_PSK>("SpoctiPLT_PSK"),
    Akce<&TLHCPrezCele::SpoctiPLT_BZL>("SpoctiPLT_BZL"),
    Akce<&TLHCPrezCele::NastavVedleDoEtaze>("NastavVedleDoEtaze"),
    Akce<&TLHCPrezCele::HOSP_TVnaV>("HOSP_TVnaV"),
    Akce<&TLHCPrezCele::PridejDrevinu>("PridejDrevinu"),
    Akce<&TLHCPrezCele::ZeptejSeAPridejDrevinu>("ZeptejSeAPridejDrevinu"),
    Akce<&TLHCPrezCele::NastavNaPrvniDrevinu>("NastavNaPrvniDrevinu"),
    Akce<&TLHCPrezCele::NastavNaDalsiDrevinu>("NastavNaDalsiDrevinu"),
    Akce<&TLHCPrezCele::PridejZalesneni>("PridejZalesneni"),
    Akce<&TLHCPrezCele::PridejZalesneniPL>("PridejZalesneniPL"),
    Akce<&TLHCPrezCele::ZrusZalesneni>("ZrusZalesneni"),
    Akce<&TLHCPrezCele::UpravPlochyZalesneni>("UpravPlochyZalesneni"),
    Akce<&TLHCPrezCele::UpravProcentaZalesneni>("UpravProcentaZalesneni"),
    Akce<&TLHCPrezCele::PridejPoskozeni>("PridejPoskozeni"),
    Akce<&TLHCPrezCele::SmazPoskozeni0>("SmazPoskozeni0"),
    Akce<&TLHCPrezCele::ObnovObrazovku>("ObnovObrazovku"),
    Akce<&TLHCPrezCele::DopoctiPoDR_ZAS_CEL>("DopoctiPoDR_ZAS_CEL"),
    Akce<&TLHCPrezCele::DopoctiPoDR_ZAS_HA>("DopoctiPoDR_ZAS_HA"),
    Akce<&TLHCPrezCele::DopoctiPoPOCET_KMENU>("DopoctiPoPOCET_KMENU"),
    Akce<&TLHCPrezCele::DopoctiPoVYCETNI_ZAKLADNA>("DopoctiPoVYCETNI_ZAKLADNA"),
    Akce<&TLHCPrezCele::VypoctiZasoby>("VypoctiZasoby"),
    Akce<&TLHCPrezCele::Zasoba_z_TL_ST>("Zasoba_z_TL_ST"),
    Akce<&TLHCPrezCele::VypoctiVsechnyZasobyvEtazi>("VypoctiVsechnyZasobyvEtazi"),
    Akce<&TLHCPrezCele::VypoctiZastoupeni>("VypoctiZastoupeni"),
    Akce<&TLHCPrezCele::VypoctiParcialniPlochy>("VypoctiParcialniPlochy"),
    Akce<&TLHCPrezCele::VypoctiZakmeneni>("VypoctiZakmeneni"),
    Akce<&TLHCPrezCele::M_Z_ZASOBYVypln4>("M_Z_ZASOBYVypln4"),
    Akce<&TLHCPrezCele::DoplnRok_zjisteni_zasoby>("DoplnRok_zjisteni_zasoby"),
    Akce<&TLHCPrezCele::NavrhniPror>("NavrhniPror"),
    Akce<&TLHCPrezCele::NavrhniTVJenPlochu>("NavrhniTVJenPlochu"),
    Akce<&TLHCPrezCele::NavrhniTVDleVyhlPuv>("NavrhniTVDleVyhlPuv"),
    Akce<&TLHCPrezCele::NavrhniTVPuv>("NavrhniTVPuv"),
    Akce<&TLHCPrezCele::NavrhniJenKubikyTVTabul>("NavrhniJenKubikyTVTabul"),
    Akce<&TLHCPrezCele::NavrhniKubikyTVTabulVynechModre>("NavrhniKubikyTVTabulVynechModre"),
    Akce<&TLHCPrezCele::NavrhniTVDleVyhl>("NavrhniTVDleVyhl"),
    Akce<&TLHCPrezCele::DopoctiTV>("DopoctiTV"),
    Akce<&TLHCPrezCele::DopoctiTVHa_Proc>("DopoctiTVHa_Proc"),
    Akce<&TLHCPrezCele::DopoctiDRTV_Proc>("DopoctiDRTV_Proc"),
    Akce<&TLHCPrezCele::NavrhniTO>("NavrhniTO"),
    Akce<&TLHCPrezCele::vypoctiDR_TOPoTBH>("vypoctiDR_TOPoTBH"),
    Akce<&TLHCPrezCele::ZeptejZrusZasahy>("ZeptejZrusZasahy"),
    Akce<&TLHCPrezCele::NavrhniZasahDlePHS>("NavrhniZasahDlePHS"),
    Akce<&TLHCPrezCele::NavrhniZalesneni>("NavrhniZalesneni"),
    Akce<&TLHCPrezCele::SpoctiZAL_P>("SpoctiZAL_P"),
    Akce<&TLHCPrezCele::DopoctiZAL_DR_P>("DopoctiZAL_DR_P"),
    Akce<&TLHCPrezCele::VypoctiHospSoub>("VypoctiHospSoub"),
    Akce<&TLHCPrezCele::VypoctiObmytiObnDobu>("VypoctiObmytiObnDobu"),
    Akce<&TLHCPrezCele::VypoctiHOSP_ZP>("VypoctiHOSP_ZP"),
    Akce<&TLHCPrezCele::DoplnMZD>("DoplnMZD"),
    Akce<&TLHCPrezCele::VypoctiBonA>("VypoctiBonA"),
    Akce<&TLHCPrezCele::ZeptejSeAVypoctiBonA>("ZeptejSeAVypoctiBonA"),
    Akce<&TLHCPrezCele::ZeptejSeAVypoctiVsechnyBonAvEtazi>("ZeptejSeAVypoctiVsechnyBonAvEtazi"),
    ZpusobMZD("ZpusobVyplneniPovinnehoMZD"),
};

} // namespace

// Ties the table to the class, with TObecnyLesniPrvek named as its base. This is the link that
// brings TLHCPrezCele elements to the accessors above, on which the cast in Pohled depends; the
// table must not be given to another class.
QUORDA_DEFINE_ELEMENT_CLASS(TLHCPrezCele, TObecnyLesniPrvek, kPrezCeleProperties);
