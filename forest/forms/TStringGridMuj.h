#pragma once

#include "kernel/Ref.h"
#include "kernel/TElement.h"
#include "kernel/TOwnerElement.h"

#include <QFont>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

class TEntity;
class TLesniMnozina;
class TObecnyLesniPrvek;
class TStringGridMuj;
class TVlastnostiSloupcu;
class TVlastnostiSloupcuMN;

/**
 * Receives the grid's deferred cell messages (text message 10, "<kind>,<key>") through the message queue, so the
 * leave and after-Enter actions of a cell run once the key event that caused them is over.
 */
class TStringGridMujElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TStringGridMujElement)

    static constexpr int kKodZpravy = 10;
    static constexpr const char* kUvolni = "Uvolni";

    TStringGridMuj* grid = nullptr;
    /// The grid is going: the element frees itself once the messages already posted to it have come.
    void UvolniPoZpravach();
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
};

/**
 * The data-entry grid: one row per element of a forest set, one column per visible column descriptor, each cell
 * coloured by the colour its element keeps for the property (entered by hand, computed). Typed values are checked
 * by the column's kind, written back into the elements, and Enter moves the cursor by the cursor rules of the
 * object model, running the stand-view actions they attach to entering and leaving a cell.
 *
 * Data rows are numbered from 1 as the rules and the forms count them (row 0 is the title row, shown as the
 * header). The grid does not own the set; it owns its column list.
 */
class TStringGridMuj : public QTableWidget
{
public:
    explicit TStringGridMuj(QWidget* parent = nullptr);
    ~TStringGridMuj() override;

    /// The default look of the forms: rows 18 high, titles 12 high in "Small Fonts" 7, flat.
    void NastavVychoziVzhled();

    TLesniMnozina* Mnozina() const;
    /// Shows the set; columns are built for its element class unless some were given.
    void NastavMnozinu(TLesniMnozina* mnozina);
    /// Takes the column list over (owned by the grid from now on).
    void NastavSloupce(TVlastnostiSloupcuMN* sloupce);
    TVlastnostiSloupcuMN* Sloupce() const { return m_sloupce; }
    /// The object model whose cursor rules and forest unit the grid uses; the program's by default.
    void NastavObjektovyModel(TEntity* model) { m_model = model; }

    void PripravSloupce();
    void PouzijSloupce();
    void NaplnZMnoziny();
    void ObnovVse();
    /// Writes what differs into the elements; false when the model refused a typed value (said in a box, the cell
    /// keeps the text so that the user can mend it).
    bool ZapisDoMnoziny();
    void UberRadek();
    void UdrzRadekVOkne();
    int RadekAktualnihoPrvku() const;
    /// The last row of an element, 0 when it has none.
    int RadekPrvku(const TElement* prvek) const;
    int SloupecVlastnosti(const std::string& vlastnost) const;

    int LRow() const;
    /// Moves the current row without running the leave actions of the cell.
    void SetLRow(int radek);
    bool PouzeCteni() const;
    void SetPouzeCteni(bool pouzeCteni);
    bool KontrolovatSdileni() const;
    void SetKontrolovatSdileni(bool kontrolovat);

    int PrvniRadaHeigth() const { return m_prvniRada; }
    void SetPrvniRadaHeigth(int vyska);
    bool VybiraloSe() const { return m_vybiraloSe; }
    bool AutomatickeVysky() const { return m_automatickeVysky; }
    void SetAutomatickeVysky(bool zapnout) { m_automatickeVysky = zapnout; }
    /// 0 none, 1 the current cell, 2 the current row, 3 the current column.
    int Zvyrazneni() const { return m_zvyrazneni; }
    void SetZvyrazneni(int rezim) { m_zvyrazneni = rezim; }
    /// Only the set's marked elements get rows.
    bool JenOznacene() const { return m_jenOznacene; }
    void SetJenOznacene(bool zapnout);
    /// The element the fill keeps as the current row instead of the set's current element; null for none.
    TObecnyLesniPrvek* PevnyPrvek() const;
    void SetPevnyPrvek(TObecnyLesniPrvek* prvek);
    QFont TitleFont() const { return m_titleFont; }
    QColor TitleColor() const { return m_titleColor; }

    /// The element of a data row (1..); null outside.
    TObecnyLesniPrvek* Prvek(int radek) const;
    /// The visible column descriptor at a display column; null outside.
    TVlastnostiSloupcu* Sloupec(int sloupec) const;
    /// The key of a cell: the grid's name, "#", the column's property.
    std::string KlicBunky(int sloupec) const;
    /// Checks a typed text by the column's kind; a text taken turns the property blue and marks the element
    /// edited, a refused one beeps 32 times and changes nothing.
    bool PrijmiText(int radek, int sloupec, const QString& text);
    /// Told, when set, of each text taken (the window that saves knows it has something to save) and of each
    /// text refused, with the reason in Czech (the window shows it: the beeps alone do not say what was wrong).
    std::function<void()> poPrijeti;
    std::function<void(const std::string& duvod)> poOdmitnuti;
    /// The key "$": the property's colour between entered by hand and computed, then the Enter handling.
    void PrepniModrou();
    /// What Enter does in a cell: write back, the rules' target, the immediate actions, the focus moved.
    void PoEntru();
    /// Runs the deferred actions of a cell message "<kind>,<key>".
    void ZpracujZpravu(const std::string& zprava);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ZmenaBunky(int radek, int sloupec, int predchoziRadek, int predchoziSloupec);
    void DoExit();
    std::string TextVlastnosti(int radek, int sloupec) const;
    bool LzeEditovat() const;
    TEntity* ObjektovyModel() const;
    /// Every grid of this grid's window fills again.
    void ObnovFormular();

    kernel::Ref<TLesniMnozina> m_mnozina;
    kernel::Ref<TObecnyLesniPrvek> m_pevnyPrvek;
    TVlastnostiSloupcuMN* m_sloupce = nullptr;
    /// The visible descriptors by display column, as the last PouzijSloupce numbered them.
    std::vector<TVlastnostiSloupcu*> m_viditelne;
    kernel::ElementPtr<TStringGridMujElement> m_element;
    TEntity* m_model = nullptr;
    QFont m_titleFont;
    QColor m_titleColor;
    int m_prvniRada = -1;
    int m_zvyrazneni = 0;
    bool m_automatickeVysky = false;
    bool m_jenOznacene = false;
    bool m_vybiraloSe = false;
    bool m_drzetRow = false;
    bool m_zmeneno = false;
    bool m_strazAkci = true;
};
