#pragma once

#include "kernel/Ref.h"
#include "kernel/TStringListElement.h"
#include "kernel/TTool.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cstdint>
#include <set>
#include <string>

class TStringElement;

/**
 * Copies attribute values from the lines of one layer onto the lines of another that lie at the same place: a
 * freshly drawn or imported layer takes over the attributes of the older layer it replaces.
 *
 * Each map object of `TargetLevel` looks up, at its reference point and within `Tolerance`, the first object of
 * `SourceLevel` hit there (through a quad tree of the source named "Source QT", rebuilt every run), and takes the
 * `TransferModel` items in order: the item's name is the property read from the source as text, its value the
 * property written on the target. Values, not links: an item whose target property holds an element is left out
 * with one protocol line per item and run, and the other items still apply.
 *
 * A run is refused (`Error` 1, an error box whatever `SilentMode` says) when a layer is missing, a layer is empty or
 * no attribute is listed. A completed run shows a closing box unless `SilentMode` is set, and tells the main tool
 * that model data changed. Values a target property refuses (a word where it takes a number) keep the target's
 * value; the run goes on and ends with one error box naming the first and how many there were, whatever
 * `SilentMode` says, and `Error` kValuesRefused.
 */
class TTransferLineAttributes : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TTransferLineAttributes)
public:
    /// `Error` of a run that copied what it could, but target properties refused values.
    static constexpr std::int32_t kValuesRefused = 2;

    TEntity* GetSourceLevel() const { return m_sourceLevel.Get(); }
    void SetSourceLevel(TEntity* layer) { m_sourceLevel = layer; }
    TEntity* GetTargetLevel() const { return m_targetLevel.Get(); }
    void SetTargetLevel(TEntity* layer) { m_targetLevel = layer; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    /// The name=value list of properties to copy; made empty, as a child of the tool, on first read.
    TStringListElement* GetTransferModel();
    bool GetSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool silent) { m_silentMode = silent; }

    /// The quad tree of the last run's source; null before the first run.
    TRectEntityQTree* GetSourceTree() const { return m_sourceTree.Get(); }

    void DoIt() override;

private:
    /// The refusal text of the run's settings; empty when the run may go on.
    std::string RefusalText() const;
    std::string SourceName() const;
    std::string TargetName() const;
    void BuildSourceTree(TEntity& source);
    TFindRectEntityInQTreeByXY& PointSearch();
    /// Copies the model's items from the source object onto the target object.
    void Transfer(TElement& source, TElement& target, TStringListElement& model);

    kernel::Ref<TEntity> m_sourceLevel;
    kernel::Ref<TEntity> m_targetLevel;
    double m_tolerance = 0.0;
    bool m_silentMode = false;
    kernel::Ref<TStringListElement> m_transferModel;
    kernel::Ref<TRectEntityQTree> m_sourceTree;
    kernel::Ref<TFindRectEntityInQTreeByXY> m_pointSearch;
    /// The link items reported in this run, so each is said once.
    std::set<const TStringElement*> m_reportedLinks;
};
