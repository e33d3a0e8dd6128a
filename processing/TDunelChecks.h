#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckSpaceEntity.h"

#include <cstdint>
#include <string>
#include <vector>

class TDunelDruhCollection;
class TDunelPointElement;
class TEntity;
class TFindRectEntityInQTreeByXY;
class TForestModelSelector;
class TRectEntityQTree;

/// What is wrong with a connector mark; stored in `Error` before each report.
enum TConnectorPairFailure : std::int32_t
{
    chk_PairInvalidMark = 1, ///< a mark with a role that is neither opening (10) nor closing (11)
    chk_PairUnpaired = 2,    ///< a mark without its partner
    chk_PairNotFacing = 3,   ///< the two marks do not face each other
    chk_PairDifferentUnits = 4, ///< the two marks lie beside different units
};

/**
 * The pairs of connector marks of one kind (`PulsluGroup`) in the point layer `Points`: Dunel points whose
 * `Presnost` is 10 (opening) or 11 (closing) follow each other in the layer as pairs. A mark without a partner,
 * one of another role, and a pair whose marks do not face each other are reported; so is a pair whose marks lie
 * beside different stand groups (`CheckForest`) or beside elements of `ByPropertiesLevel` that differ in the
 * properties of `ByPropertiesList` (`ByProperties`), probed 2 units from each mark on its side.
 *
 * Error elements lie on the marks, named by the failure and the mark's "Presnost". A missing or empty `Points`
 * ends the run with `Error` −1.
 */
class TCheck_PULSLU_Pairs : public TCheckSpaceEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_PULSLU_Pairs)

    TCheck_PULSLU_Pairs();
    ~TCheck_PULSLU_Pairs() override;

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    std::string GetErrorMsg() override;

    TEntity* GetPoints() const { return m_points.Get(); }
    void SetPoints(TEntity* points) { m_points = points; }
    std::int32_t GetPulsluGroup() const { return m_group; }
    void SetPulsluGroup(std::int32_t group) { m_group = group; }
    std::string GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetCheckForest() const { return m_checkForest; }
    void SetCheckForest(bool value) { m_checkForest = value; }
    bool GetByProperties() const { return m_byProperties; }
    void SetByProperties(bool value) { m_byProperties = value; }
    TEntity* GetByPropertiesLevel() const { return m_level.Get(); }
    void SetByPropertiesLevel(TEntity* level) { m_level = level; }
    std::string GetByPropertiesList() const { return m_list; }
    void SetByPropertiesList(const std::string& list) { m_list = list; }
    std::string GetByPropertiesComment() const { return m_byComment; }
    void SetByPropertiesComment(const std::string& comment) { m_byComment = comment; }
    std::string GetByPropertiesMissingComment() const { return m_missingComment; }
    void SetByPropertiesMissingComment(const std::string& comment) { m_missingComment = comment; }

private:
    void Report(TDunelPointElement& mark, std::int32_t failure);
    void TestPair(TDunelPointElement& first, TDunelPointElement& second);
    /// The text of the element of "BPQT" at the point (the listed properties, each followed by " "), or the
    /// missing text; `found` tells which.
    std::string TextAt(double x, double y, bool& found);
    /// The stand group at the point; null when none.
    const TElement* StandGroupAt(double x, double y);

    kernel::Ref<TEntity> m_points;
    kernel::Ref<TEntity> m_level;
    kernel::Ref<TElement> m_selector;
    kernel::ElementPtr<TRectEntityQTree> m_tree;
    kernel::ElementPtr<TFindRectEntityInQTreeByXY> m_finder;
    std::vector<std::string> m_names;
    std::string m_comment;
    std::string m_list;
    std::string m_byComment;
    std::string m_missingComment;
    /// The texts of the two marks' sides for a report of different units, this mark's first.
    std::string m_thisText;
    std::string m_otherText;
    std::int32_t m_group = 0;
    int m_findings = 0;
    bool m_checkForest = false;
    bool m_byProperties = false;
};

/**
 * The kind code of every map object of `Layer` against its colour and symbol in the kind list `Druhy`: an object
 * whose kind the list does not know ("Druh?-D:" d ",B:" b ",Z:" z), or whose colour or symbol differs from the
 * kind's ("D:" d ",B:" b "(" kind's colour "),Z:" z "(" kind's symbol ")"), is reported with `ErrorCode`. The
 * three values are read by `DruhPropertyName`, `BarvaPropertyName` and `ZnackaPropertyName` ("Druh", "Barva",
 * "Znacka" when empty). A missing or empty layer, or no kind list, shows a box and ends with `Error` −1.
 */
class TCheck_Druhy : public TCheckSpaceEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_Druhy)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    std::string GetErrorMsg() override { return m_finding; }

    TEntity* GetLayer() const { return m_layer.Get(); }
    void SetLayer(TEntity* layer) { m_layer = layer; }
    TElement* GetDruhy() const { return m_druhy.Get(); }
    void SetDruhy(TElement* druhy) { m_druhy = druhy; }
    std::string GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::string GetDruhPropertyName() const { return m_druhName; }
    void SetDruhPropertyName(const std::string& name) { m_druhName = name; }
    std::string GetBarvaPropertyName() const { return m_barvaName; }
    void SetBarvaPropertyName(const std::string& name) { m_barvaName = name; }
    std::string GetZnackaPropertyName() const { return m_znackaName; }
    void SetZnackaPropertyName(const std::string& name) { m_znackaName = name; }

private:
    kernel::Ref<TEntity> m_layer;
    kernel::Ref<TElement> m_druhy;
    std::string m_comment;
    std::string m_druhName;
    std::string m_barvaName;
    std::string m_znackaName;
    std::string m_finding;
};
