#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * One feature kind of a Dunel block: its name is the element name; the code, the colour number and the symbol
 * number in which objects of the kind are shown, the object type letter ('B' point, 'L' line, 'P' area, any
 * other letter kept as read), a reserve value and the kind's class. The setters only store.
 */
class TDunelDruh : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelDruh)

    std::int32_t GetZnacka() const { return m_znacka; }
    void SetZnacka(std::int32_t value) { m_znacka = value; }
    std::int32_t GetKOD() const { return m_kod; }
    void SetKOD(std::int32_t value) { m_kod = value; }
    std::int32_t GetBarva() const { return m_barva; }
    void SetBarva(std::int32_t value) { m_barva = value; }
    char32_t GetTyp() const { return m_typ; }
    void SetTyp(char32_t value) { m_typ = value; }
    std::int32_t GetZaloha() const { return m_zaloha; }
    void SetZaloha(std::int32_t value) { m_zaloha = value; }
    const std::string& GetTrida() const { return m_trida; }
    void SetTrida(const std::string& value) { m_trida = value; }

private:
    std::int32_t m_znacka = 0;
    std::int32_t m_kod = 0;
    std::int32_t m_barva = 0;
    char32_t m_typ = 0;
    std::int32_t m_zaloha = 0;
    std::string m_trida;
};

/**
 * An ordered list of kinds (its children) with a current kind. Writing FindDruhKod or FindDruhName makes the
 * first matching child current, or none; ActualDruhKod reads 0 and ActualDruhName " " while none is current.
 */
class TDunelDruhCollection : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDunelDruhCollection)

    TDunelDruh* GetActualDruh() const { return m_actualDruh.Get(); }
    void SetActualDruh(TDunelDruh* druh) { m_actualDruh = druh; }
    std::int32_t GetActualDruhKod() const;
    std::string GetActualDruhName() const;

    /// The first child kind with that code becomes current; none when no child has it.
    virtual void SetFindDruhKod(std::int32_t kod);
    /// The first child kind with that name, compared without regard to case, becomes current; none otherwise.
    virtual void SetFindDruhName(const std::string& name);

private:
    kernel::Ref<TDunelDruh> m_actualDruh;
};

/**
 * The kind catalogue: the kinds of the table "znacky.dbf" in the directory DBFPath, split by type letter into
 * the lists B (points), L (lines) and P (areas); kinds of any other letter stay directly below the catalogue.
 * Writing DBFPath loads the table. A table that is missing or cannot be read entirely leaves the kinds loaded
 * before and says why through the platform notifier.
 */
class TDunelDruhy : public TDunelDruhCollection
{
public:
    QUORDA_ELEMENT_CLASS(TDunelDruhy)

    const std::string& GetDBFPath() const { return m_dbfPath; }
    void SetDBFPath(const std::string& path);

    /// The list of that name, created empty and added when there is none yet.
    TDunelDruhCollection* GetB();
    TDunelDruhCollection* GetL();
    TDunelDruhCollection* GetP();

    void SetFindBDruhKod(std::int32_t kod);
    void SetFindBDruhName(const std::string& name);
    void SetFindLDruhKod(std::int32_t kod);
    void SetFindLDruhName(const std::string& name);

    /// The catalogue's children are type lists, not kinds of one list: searching it directly does nothing.
    void SetFindDruhKod(std::int32_t kod) override;
    void SetFindDruhName(const std::string& name) override;

private:
    TDunelDruhCollection* TypeList(const std::string& name);
    void Load();

    std::string m_dbfPath;
};
