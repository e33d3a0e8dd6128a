#pragma once

#include "mapdoc/sheets/TSpaceTree.h"

#include <cstdint>
#include <string>

class TSMO;

/**
 * A map space: a rectangular piece of the model plane that a map sheet shows (a sheet of a series, a base-map
 * sheet or a space the user defines). Its sub-spaces are the sheets of the next larger scale. It carries its number
 * within its parent (`Cislo`), the abbreviation of the series sheet it belongs to (`Zkratka`, at most 4 characters;
 * a longer value is cut) and a selection mark for pruning.
 *
 * The base answers no scale (so no page size), no neighbours and no column-row text; the series override them.
 *
 * Component-stream record: the tree's, then `Cislo`, `Zkratka`, `Selected` and the scale (handed to SetScale on
 * loading).
 */
class TMapSpace : public TSpaceTree
{
public:
    QUORDA_ELEMENT_CLASS(TMapSpace)

    // --- Virtual slots added by the map space, in slot order ---
    /// Extent width divided by the scale: metres of paper; 0 while the scale is not positive.
    virtual double GetPageWidth();
    virtual double GetPageHeight();
    virtual double GetScale();
    virtual void SetScale(double scale);
    virtual TMapSpace* GetTopMS();
    virtual TMapSpace* GetBottomMS();
    virtual TMapSpace* GetLeftMS();
    virtual TMapSpace* GetRightMS();
    virtual std::string GetTopMSName();
    virtual std::string GetBottomMSName();
    virtual std::string GetLeftMSName();
    virtual std::string GetRightMSName();
    virtual std::string GetTopMSFullName();
    virtual std::string GetBottomMSFullName();
    virtual std::string GetLeftMSFullName();
    virtual std::string GetRightMSFullName();
    /// The nearest sheet index: this space when it is one, else the first reached through the owners.
    virtual TSMO* GetSMO();
    /// A new, unowned space of the same class with extent, index, name, `Zkratka` and `Cislo` copied and its
    /// detail created. The caller frees it.
    virtual TMapSpace* GetSelfCopyWithDetail();
    /// The name of the 1:50 000 sheet reached through the owners (this space included), two blanks and the
    /// column-row text; empty without such a sheet.
    virtual std::string GetFullName();
    virtual std::string GetColRowText();
    /// Creates the sub-spaces of the next larger scale.
    virtual void CreateDetail();

    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    std::int32_t GetCislo() const { return m_cislo; }
    void SetCislo(std::int32_t cislo) { m_cislo = cislo; }
    const std::string& GetZkratka() const { return m_zkratka; }
    /// Keeps the first 4 characters.
    void SetZkratka(const std::string& zkratka);
    bool GetSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    std::string GetJmeno() const { return GetName(); }
    void SetJmeno(const std::string& name) { SetName(name); }

protected:
    /// Copies extent, index, name, `Zkratka` and `Cislo` into a new unowned space of this class.
    TMapSpace* NewCopy();

private:
    std::int32_t m_cislo = 0;
    std::string m_zkratka;
    bool m_selected = false;
};

/** A map space defined by the user, with its own scale denominator and so a page size. */
class TUserMapSpace : public TMapSpace
{
public:
    QUORDA_ELEMENT_CLASS(TUserMapSpace)

    double GetScale() override { return m_scale; }
    void SetScale(double scale) override { m_scale = scale; }

private:
    double m_scale = 0;
};
