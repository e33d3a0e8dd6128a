#pragma once

#include "forest/sources/Zdroje.h"
#include "kernel/TElement.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TStringGridMuj;

/**
 * The data sources dialog "Vyhledávání souboru": a folder picked by drive, folder and file lists or from the
 * recently used sources, a new folder filled from the empty-source template, or the server database's "ALIAS".
 * Confirming a folder that holds LHC.DB registers it in the sources list (ZdrojeAdr.mev); a folder without it
 * keeps the dialog open.
 */
class TS_VyhlSoub1 : public QDialog
{
public:
    static constexpr const char* kTitulek = "Vyhledávání souboru";
    static constexpr int kUzke = 360;
    static constexpr int kSiroke = 665;

    /// `souborZdroju` and `adresarProgramu` default to the user's ZdrojeAdr.mev and the program's root.
    explicit TS_VyhlSoub1(const forest_sources::VolbyAdresare& volby, std::string souborZdroju = {},
                          std::string adresarProgramu = {}, QWidget* parent = nullptr);
    ~TS_VyhlSoub1() override;

    /// The folder, "ALIAS" or "NicSeNevybralo", after the dialog closed.
    std::string Vysledek() const;
    /// Shows the folder in the folder and file lists and in Edit1.
    void OtevriAdresar(const std::string& adresar);
    std::string AktualniAdresar() const { return m_adresar; }

    void OKBtnClick();
    void OKBtnClickBezKopirovani();
    void ButNovAdrClick();
    void ButAliasClick();
    void ButUbRadClick();
    void CancelBtnClick();

    TStringGridMuj* Grid() const { return m_grid; }
    TZdrojeMN* ZdrojeMN() const { return m_zdroje.get(); }

private:
    std::string m_souborZdroju;
    std::string m_adresarProgramu;
    std::string m_maska;
    std::string m_adresar;
    bool m_potvrzeno = false;
    bool m_alias = false;
    bool m_novyAdresar = false;
    kernel::ElementPtr<TZdrojeMN> m_zdroje;
    QLineEdit* m_edit1 = nullptr;
    QListWidget* m_adresare = nullptr;
    QListWidget* m_soubory = nullptr;
    QComboBox* m_disky = nullptr;
    TStringGridMuj* m_grid = nullptr;
};

namespace forest_forms {
/// Shows the dialog modally for one folder question (the folder dialog the forms install at start).
std::string VyberAdresarDialogem(const forest_sources::VolbyAdresare& volby);
} // namespace forest_forms
