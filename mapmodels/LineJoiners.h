#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TGeometryElementCollection.h"

#include <string>

/**
 * Wherever exactly two plain polylines of the Input (a rectangle entity) meet at their ends, makes them one line;
 * the line joined away is freed, so every layer that held it loses it. An empty or missing Input does nothing.
 */
class TJoinSimpleLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJoinSimpleLines)
public:
    void DoIt() override;
};

/**
 * Wherever exactly two Dunel lines of the Input (a rectangle entity) meet at their ends, makes them one: lines of
 * one kind (`Druh`) and, unless `IgnorePresnost`, one accuracy; with `SameDirection` only lines that continue in
 * one direction; a line with a symbol survives one without, two with symbols stay apart. The surviving line keeps
 * its label where it was.
 *
 * The ends of `RefLines` take part in the node search, so a node where an Input line meets a reference line has
 * more than two branches; a line that is also a reference line is joined only with `JoinRefLines`. The search
 * runs on the tool's own collection of the lines of both, filled afresh at every run.
 */
class TJoinDunelLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJoinDunelLines)
public:
    TEntity* GetRefLines() const { return m_refLines.Get(); }
    void SetRefLines(TEntity* lines) { m_refLines = lines; }
    bool GetJoinRefLines() const { return m_joinRefLines; }
    void SetJoinRefLines(bool value) { m_joinRefLines = value; }
    bool GetIgnorePresnost() const { return m_ignorePresnost; }
    void SetIgnorePresnost(bool value) { m_ignorePresnost = value; }
    bool GetSameDirection() const { return m_sameDirection; }
    void SetSameDirection(bool value) { m_sameDirection = value; }
    /// A command switch: "D…" sets SameDirection, "P…" sets IgnorePresnost (first letter, any case).
    void SetNextSwitch(const std::string& text);

    void DoIt() override;
    /// Every positional parameter is a command switch.
    std::string NumberToPropertyName(int number) override;

    /// The collection the node search runs on; null before the first run.
    TGeometryElementCollection* GetCollection() const { return m_collection; }

private:
    kernel::Ref<TEntity> m_refLines;
    bool m_joinRefLines = false;
    bool m_ignorePresnost = false;
    bool m_sameDirection = false;
    /// An owned child, created when first needed.
    TGeometryElementCollection* m_collection = nullptr;
};
