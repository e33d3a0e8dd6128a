#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TEtaz;
class TLesniCelek;
class TPorost;
class TStringGridMuj;

namespace forest_sources {
class Rur98Source;
}

namespace forest_forms {

/**
 * The data-entry window of a forest unit: the compartment is chosen from the unit's list (read from its source when
 * it is not the one in memory), the stand and storey from lists of that compartment, the storey's species are typed
 * in the data-entry grid, and "Uložit" writes the compartment back into the unit's
 * Rur98 table set through the save that never leaves the set half written. A refused value and a save that fails
 * are said in the window's status line (a failed save also in a box); what was typed stays in the unit either way.
 * Closing the window or leaving the compartment with typed values not saved asks whether to save them. Units of
 * other sources are typed but not saved (the status line says so). The window opens on the compartment, stand and
 * storey it showed when it last saved or closed on that unit, also after the program started again.
 */
class StandEntryWindow : public QDialog
{
public:
    static constexpr const char* kTitulek = "Zápis dat porostů";

    /// Shows the storey the window last showed on the unit, else the unit's current storey (the first one when none
    /// is current); the unit must have a storey.
    explicit StandEntryWindow(TLesniCelek& celek, QWidget* parent = nullptr);

    QComboBox* Oddeleni() const { return m_oddeleni; }
    QComboBox* Porosty() const { return m_porosty; }
    QComboBox* Etaze() const { return m_etaze; }
    TStringGridMuj* Grid() const { return m_grid; }
    QPushButton* TlacitkoUlozit() const { return m_ulozit; }
    /// The window's status line: the last refusal, save or failure.
    std::string Stav() const;
    /// Typed values not yet saved.
    bool Zmeneno() const { return m_zmeneno; }
    TEtaz* Etaz() const { return m_etaz; }

    /// Writes the grid into the unit and the compartment into the set; false (said why) when it was not saved.
    bool Uloz();

protected:
    void done(int vysledek) override;

private:
    void NaplnOddeleni();
    void VyberOddeleni(int index);
    /// Brings the compartment of that number into memory and shows its first storey; false when the source has none.
    bool PrejdiNaOddeleni(int cislo);
    /// Goes to the compartment, stand and storey the window last showed on this unit.
    void ObnovPosledniMisto();
    void ZapamatujMisto() const;
    std::string KlicJednotky() const;
    void NaplnPorosty();
    void VyberPorost(int index);
    void VyberEtaz(int index);
    void UkazStav(const std::string& text);
    forest_sources::Rur98Source* Rur98SetSource() const;
    /// Asks whether the typed values of the compartment, which its source cannot take, may be given up.
    bool ZtratitZapsane(int oddeleni) const;

    TLesniCelek& m_celek;
    std::vector<TPorost*> m_seznamPorostu;
    std::vector<TEtaz*> m_seznamEtazi;
    TEtaz* m_etaz = nullptr;
    QComboBox* m_oddeleni = nullptr;
    QComboBox* m_porosty = nullptr;
    QComboBox* m_etaze = nullptr;
    TStringGridMuj* m_grid = nullptr;
    QPushButton* m_ulozit = nullptr;
    QLabel* m_stav = nullptr;
    bool m_zmeneno = false;
};

} // namespace forest_forms
