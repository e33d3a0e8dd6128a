#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TGeometryElement;

/**
 * Puts the map objects of a source layer (`Input`) into a target layer (`Output`) as new objects of their class
 * that share the source geometries: the layers then show the same lines, and editing one edits both. An object
 * whose geometry already has another object in the target is skipped, so a second run copies nothing.
 *
 * Each run lists what it created in a new `NewLines` collection (a child of the tool) unless `DontSaveNewLines`
 * is set. A missing source or target, or one that is no entity, ends the run with a box (`Comment` in front) and
 * changes nothing; other source elements than map objects are passed over. Positional parameter 0 is the target,
 * any other the comment.
 */
class TCopyLinesFromTo : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCopyLinesFromTo)
public:
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    TEntity* GetNewLines() const { return m_newLines.Get(); }
    bool GetDontSaveNewLines() const { return m_dontSaveNewLines; }
    void SetDontSaveNewLines(bool value) { m_dontSaveNewLines = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

protected:
    /// The source and the target when both are entities; otherwise shows the box of the first fault and answers
    /// false.
    bool CheckLayers(TEntity*& source, TEntity*& target);
    /// Walks the source with progress, handing each map object to `copy` with the target.
    template <class Copy> void ForEachSourceObject(TEntity& source, TEntity& target, Copy&& copy);
    /// Adds the copy to the target, growing the target's extent when it keeps one.
    static void AddToTarget(TEntity& target, TGeometryElement& copy);

private:
    std::string m_comment;
    bool m_dontSaveNewLines = false;
    kernel::Ref<TEntity> m_newLines;
};

/**
 * Puts copies of the line objects of a source layer into a target layer, each with its own copy of the line: the
 * copies are independent of the source. Nothing is skipped as already there and nothing is listed in `NewLines`.
 * Every positional parameter is the target.
 */
class THardCopyLinesFromTo : public TCopyLinesFromTo
{
public:
    QUORDA_ELEMENT_CLASS(THardCopyLinesFromTo)
public:
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;
};
