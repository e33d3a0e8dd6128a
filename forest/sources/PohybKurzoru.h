#pragma once

#include "kernel/TOwnerEntity.h"

#include <memory>
#include <string>

class TEntity;
class TLesniCelek;

/**
 * The rules that move the cursor of the data-entry forms. The object model's child "PohybKurzoru" holds one child
 * per field, named by the field's key (a grid cell: grid name + "#" + the column's property), whose children are
 * the field's rules in order: jump rules (`TPodminkaSkoku`, "<condition>::<direction>" with a `TOkynkoTlacitko`
 * child naming the target "<control>#<column>") and action rules, whose name is an action of the flat stand view
 * run when their condition holds. The rules arrive with the model's data and are never changed here.
 */
class TPohybKurzoru : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPohybKurzoru)
};

class TPodminkaSkoku : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPodminkaSkoku)

    const std::string& GetPodminka() const { return m_podminka; }
    void SetPodminka(const std::string& text) { m_podminka = text; }
    /// The condition part: the text before "::" (the whole text without it).
    std::string Podminka() const;
    /// The direction after "::", upper-cased without blanks; empty without "::".
    std::string Smer() const;
    /// The name of the target child; empty without one.
    std::string Cil() const;

private:
    std::string m_podminka;
};

class TOkynkoTlacitko : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TOkynkoTlacitko)
};

/// Runs after Enter, once the event is over.
class TAkcePoEntru : public TPodminkaSkoku
{
public:
    QUORDA_ELEMENT_CLASS(TAkcePoEntru)
};

/// Runs at once on Enter.
class TAkcePoEntruIhned : public TPodminkaSkoku
{
public:
    QUORDA_ELEMENT_CLASS(TAkcePoEntruIhned)
};

/// Runs when the field is left.
class TAkcePoExitu : public TPodminkaSkoku
{
public:
    QUORDA_ELEMENT_CLASS(TAkcePoExitu)
};

namespace forest_sources {

/// What NajdiCilSkoku answers when the model holds no rules for the field: the grid then takes the next column.
inline constexpr const char* kBezPravidel = "PohybKurzoru=nil";

/// Registers the rule classes, so stored models create them by name.
void RegistrujPravidlaKurzoru();

/**
 * The rules and actions of one object model: its child "PohybKurzoru" and its forest unit (child "TLesniCelek"),
 * over whose current elements conditions are evaluated and actions run.
 */
class PravidlaKurzoru
{
public:
    /// `celek`: the forest unit the conditions and actions work on when the object model holds none named
    /// "TLesniCelek" (the program opens units into the world; a grid passes the unit of the set it shows).
    explicit PravidlaKurzoru(TEntity* model, TLesniCelek* celek = nullptr) : m_model(model), m_celek(celek) {}

    /// The jump target of the field for pass 0 or 1; kBezPravidel without rules for the key.
    std::string NajdiCilSkoku(const std::string& klic, int pruchod) const;
    /// "VZDY" always holds; other texts are conditions over a new view of the model's forest unit. Errors of the
    /// condition reach the caller.
    bool PodminkaPlati(const std::string& podminka) const;
    /// Sets the view's Boolean property named by the action (trailing "%" dropped).
    void ProvedAkci(const std::string& akce) const;
    /// Run every action rule of that class for the key whose condition holds; true when any ran.
    bool SpustAkcePoEntru(const std::string& klic) const;
    bool SpustAkcePoEntruIhned(const std::string& klic) const;
    bool SpustAkcePoExitu(const std::string& klic) const;

private:
    TEntity* Pravidla(const std::string& klic) const;
    TLesniCelek* Celek() const;
    bool SpustAkce(const std::string& klic, const kernel::ElementClass& trida) const;

    TEntity* m_model;
    TLesniCelek* m_celek;
};

/**
 * How PresunKurzor reaches the widgets of a form, installed by the forms layer: the form's components in their
 * order with their names, whether each is a windowed control, and what focusing one means.
 */
class FocusService
{
public:
    virtual ~FocusService() = default;
    /// Number of components of the form.
    virtual int PocetKomponent(void* formular) = 0;
    virtual std::string JmenoKomponenty(void* formular, int index) = 0;
    virtual bool JeOknem(void* formular, int index) = 0;
    /// Shows the control when hidden and makes it the form's active control; a grid goes to the current
    /// element's row and the column of `vlastnost` (kept when not shown); a combo box opens its list when
    /// `rozbal`.
    virtual void Zaostri(void* formular, int index, const std::string& vlastnost, bool rozbal) = 0;
};

/// Installs the focus service and returns the previous one; none installed makes PresunKurzor do nothing.
std::unique_ptr<FocusService> InstallSluzbaFokusu(std::unique_ptr<FocusService> sluzba);

/// Moves the focus to the target "<name>#<column>": the first windowed component of that name (any case).
void PresunKurzor(void* formular, const std::string& cil, bool rozbal);

} // namespace forest_sources
