#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "kernel/TStringListElement.h"
#include "kernel/TTool.h"
#include "layers/TModelScript.h"

#include <functional>
#include <set>
#include <string>

class TDynamicProperties;
class TGeometryElementCollection;
class TPropertyGeometryElement;
class TStringElement;

/**
 * Turns a project's map layers into the elements of target layers: DoIt reads the layer list (`DataModel`,
 * model-script lines) into a model script (`ReadData`), builds it into a work entity (`LoadData`: one interpret
 * layer per layer script, named "LIN", "ARE", "PNT" or "TXT" by the class of its first collection) and moves the
 * first line, area, point and text collections into `LinesLayer` .. `TextsLayer` (`TransferData`). A moved element
 * keeps its geometry: the target layer becomes one more of its owners. The map-model builders derive from it and
 * replace `TransferData` only.
 *
 * Transfer models (name=value lists, created as children of the tool when their property is first read) rename
 * and copy attributes on the way, item by item: "DYNAMIC"=X stores property X as the element's dynamic property
 * X; "@N"=Y stores property N as dynamic property Y; N=Y copies property N into property Y. A group model of a kind
 * (an entity of lists, each named by a group number) chooses the list by the element's `Group`; with group models
 * present the plain model of the kind is not used. Transfer models copy values, never links: an item whose target
 * property holds an element is skipped with one protocol line per item and run, since layer text names no element.
 *
 * Errors: `Error` 1 without `DataModel`, without a model script, or when nothing was read (one protocol line);
 * a missing target layer of a kind that was read gives an error box naming the kind, the other kinds still move and
 * the run answers `Error` kTargetLayerMissing (unless the builder's own step failed first), since the elements of
 * that kind were left behind. Values the target
 * properties refuse (a word where a number belongs) keep the target's value; the transfer goes on and ends with one
 * error box naming the first and how many there were, and `Error` kValuesRefused. A layer's reader that read its
 * file only in part has said why in its own box: what was read still moves into the target layers, and `Error` is
 * kLayerNotReadWhole (unless values were refused too), so that the caller does not take them for whole.
 */
class TCreateModelFromLayer : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateModelFromLayer)

    /// Nothing to read, or nothing was read.
    static constexpr std::int32_t kNoData = 1;
    /// `Error` of a run that moved its layers, but target properties refused values of them.
    static constexpr std::int32_t kValuesRefused = 2;
    /// A layer was read only in part (its reader's box said why); what was read has moved. Above the builders' own
    /// errors (TCreateForestModel's 3 and 4).
    static constexpr std::int32_t kLayerNotReadWhole = 5;
    /// A kind that was read had no target layer (its box said which): its elements did not move, the others did.
    /// Before values refused and a layer read in part, which say less about what the model lacks.
    static constexpr std::int32_t kTargetLayerMissing = 6;

    // --- Virtual slots added by the builder, in slot order ---
    /// The layer list to a model script (through TModelScriptCreator).
    virtual void ReadData();
    /// The model script to the work entity (through TModelByScriptCreator).
    virtual void LoadData();
    /// The work entity to the target layers.
    virtual void TransferData();

    void DoIt() override;

    /// Moves the collection's elements into `target`, through the group models when there are any, else the
    /// plain model; without either, all at once.
    void TransferCollection(TGeometryElementCollection* collection, TEntity* target, TEntity* groupModels,
                            bool noGroupModels, TStringListElement* plainModel, bool noPlainModel);

    // --- Published accessors ---
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& directory) { m_directory = directory; }
    TEntity* GetLinesLayer() const { return m_linesLayer.Get(); }
    void SetLinesLayer(TEntity* layer) { m_linesLayer = layer; }
    TEntity* GetAreasLayer() const { return m_areasLayer.Get(); }
    void SetAreasLayer(TEntity* layer) { m_areasLayer = layer; }
    TEntity* GetPointsLayer() const { return m_pointsLayer.Get(); }
    void SetPointsLayer(TEntity* layer) { m_pointsLayer = layer; }
    TEntity* GetTextsLayer() const { return m_textsLayer.Get(); }
    void SetTextsLayer(TEntity* layer) { m_textsLayer = layer; }
    TStringListElement* GetDataModel() const { return m_dataModel.Get(); }
    void SetDataModel(TStringListElement* list) { m_dataModel = list; }

    TStringListElement* GetTransferModel();
    TStringListElement* GetAreaTransferModel();
    TStringListElement* GetLineTransferModel();
    TStringListElement* GetPointTransferModel();
    TEntity* GetAreaGroupTransferModel();
    TEntity* GetLineGroupTransferModel();
    TEntity* GetPointGroupTransferModel();
    bool GetNoTransferModel() const { return IsEmpty(m_transferModel); }
    bool GetNoAreaTransferModel() const { return IsEmpty(m_areaTransferModel); }
    bool GetNoLineTransferModel() const { return IsEmpty(m_lineTransferModel); }
    bool GetNoPointTransferModel() const { return IsEmpty(m_pointTransferModel); }
    bool GetNoAreaGroupTransferModel() const { return IsEmpty(m_areaGroupTransferModel); }
    bool GetNoLineGroupTransferModel() const { return IsEmpty(m_lineGroupTransferModel); }
    bool GetNoPointGroupTransferModel() const { return IsEmpty(m_pointGroupTransferModel); }

    bool GetFreeRegisterIfPossible() const { return m_freeRegisterIfPossible; }
    void SetFreeRegisterIfPossible(bool value) { m_freeRegisterIfPossible = value; }
    double GetFilterMinX() const { return m_filterMinX; }
    void SetFilterMinX(double x) { m_filterMinX = x; }
    double GetFilterMinY() const { return m_filterMinY; }
    void SetFilterMinY(double y) { m_filterMinY = y; }
    double GetFilterMaxX() const { return m_filterMaxX; }
    void SetFilterMaxX(double x) { m_filterMaxX = x; }
    double GetFilterMaxY() const { return m_filterMaxY; }
    void SetFilterMaxY(double y) { m_filterMaxY = y; }
    bool GetUseRectFilter() const { return m_useRectFilter; }
    void SetUseRectFilter(bool use) { m_useRectFilter = use; }

    /// The work entity the layers were read into; null before the first `LoadData`.
    TRectEntity* GetWorkEntity() const { return m_work.Get(); }
    /// The model script of the last `ReadData`; null when none.
    TModelScript* GetModelScript() const { return m_modelScript.Get(); }

protected:
    /// Applies the transfer model's items to the element, in order.
    void ApplyTransferModel(TElement& element, TStringListElement& model);
    /// Posts a protocol line (code 8) with `Comment` in front.
    void Protocol(const std::string& text);
    /// The property as text; a property whose reading fails reads empty.
    static std::string ReadProperty(TElement& element, const std::string& name);
    /**
     * The property as a whole number, a blank 0. Any other text (a word, "12a") is counted among the run's refused
     * values under `what` (the property and the element's keys, for the box) and answers false; outside a run it
     * is shown at once.
     */
    bool ReadWholeNumber(TElement& element, const std::string& name, const std::string& what, std::int32_t& value);
    /// Counts a value the run cannot read among its refused values (shown at once outside a run).
    void RefuseValue(TElement& element, const std::string& what, const std::string& text);
    /// The element's dynamic property set, created when it has none.
    static TDynamicProperties& DynamicSet(TPropertyGeometryElement& element);
    /// Whether the item writes into a property of the element that holds an element (reported once per run).
    bool WritesALink(TElement& element, const TStringElement& item);
    /// Copies, item by item, the source's property named by the item into the target's property named by its
    /// value (an item writing an element link is skipped). With `dynamicItems` the item "DYNAMIC"=X writes the
    /// source's X into the target's X, through the target's dynamic set when it has no published X.
    void CopyAttributes(TElement& source, TElement& target, TStringListElement& model, bool dynamicItems);
    /// Gives every element of the "PNT" collection, whatever its group, a new element of `pointClass` sharing its
    /// geometry in `PointsLayer`, with the model's values copied over; a box without `PointsLayer`.
    void CopyPointsAs(const kernel::ElementClass& pointClass, TStringListElement& model);
    /// Calls `visit` for every element of `list` in order, with the progress of the builders: the maximum set
    /// above 50 elements, the position moved and the message queue pumped at every 50th. A pumped handler may
    /// free what the walk needs: the walk ends when the list goes or `alive` answers false.
    void WalkWithProgress(TEntity& list, const std::function<bool()>& alive,
                          const std::function<void(TElement&)>& visit);
    /// Moves the kind's elements into `layer` at once, recomputing a rectangle layer's extent.
    static void AddAllTo(TEntity& layer, TEntity& elements);
    /// Adds one element to `layer` (growing a rectangle layer's extent).
    static void AddTo(TEntity& layer, TElement* element);
    /// The first element of the work layer of that name when it is of `collectionClass`; null otherwise.
    TEntity* WorkCollection(const char* layerName, const kernel::ElementClass& collectionClass);
    /// The line pass of the builders of areas: the "LIN" collection's lines move into `LinesLayer`, through
    /// `LineTransferModel` when it has items (a box without `LinesLayer`); false when there is no "LIN" collection.
    bool TransferLines();
    /// Shows the error box of a kind without its target layer (`missingTarget` follows `Comment`); the run answers
    /// kTargetLayerMissing unless an earlier error stands.
    void SayTargetMissing(const char* missingTarget);
    /// Makes `work` the work entity (a child of the tool) in place of one read by `LoadData`.
    void AdoptWorkEntity(TRectEntity* work);

private:
    static bool IsEmpty(const kernel::Ref<TStringListElement>& list);
    /// The list of `field`, created as a child named `name` when there is none.
    TStringListElement* ListOf(kernel::Ref<TStringListElement>& field, const char* name);
    /// The group's list of the element, or null.
    TStringListElement* GroupModelOf(TElement& element, TEntity& groupModels);
    /// Moves the first collection of the kind's layer, when it holds one of `collectionClass`.
    void TransferKind(const char* layerName, const kernel::ElementClass& collectionClass, TEntity* target,
                      const char* missingTarget, TEntity* groupModels, bool noGroupModels,
                      TStringListElement* plainModel, bool noPlainModel);
    void TransferTexts();

    std::string m_comment;
    std::string m_directory;
    kernel::Ref<TEntity> m_linesLayer;
    kernel::Ref<TEntity> m_areasLayer;
    kernel::Ref<TEntity> m_pointsLayer;
    kernel::Ref<TEntity> m_textsLayer;
    kernel::Ref<TStringListElement> m_dataModel;
    kernel::Ref<TStringListElement> m_transferModel;
    kernel::Ref<TStringListElement> m_areaTransferModel;
    kernel::Ref<TStringListElement> m_lineTransferModel;
    kernel::Ref<TStringListElement> m_pointTransferModel;
    kernel::Ref<TStringListElement> m_areaGroupTransferModel;
    kernel::Ref<TStringListElement> m_lineGroupTransferModel;
    kernel::Ref<TStringListElement> m_pointGroupTransferModel;
    bool m_freeRegisterIfPossible = false;
    double m_filterMinX = 0.0;
    double m_filterMinY = 0.0;
    double m_filterMaxX = 0.0;
    double m_filterMaxY = 0.0;
    bool m_useRectFilter = false;
    kernel::Ref<TRectEntity> m_work;
    kernel::Ref<TModelScript> m_modelScript;
    /// The last LoadData's layer reader answered an error: the work entity lacks part of a layer.
    bool m_notReadWhole = false;
    /// A kind of this run found no target layer and stayed in the work entity.
    bool m_targetMissing = false;
    /// The link items reported in this run, so each is said once.
    std::set<const TStringElement*> m_reportedLinks;
};
