#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TAreaElement;
class TGeometryElement;
class TSpatialAnalysisTool;

/**
 * Splits the layers of a forest unit by forest district and hands each district to an export script: for every
 * district frame area of FrameAreas (named by the district number), WorkEntity gets one work layer per layer of
 * SourceEntity, of the same class and name, holding the layer's elements that belong to the district; then
 * ExportScript runs, finding the district in FullBlockName, and the work layers are emptied again. Elements stay in
 * their source layers (a work layer is one more owner).
 *
 * An element belongs to the district when its reference point lies in the frame (areas, points, texts; an area of
 * several parts by any part's reference point), when its line meets the frame, or, for the layer "LIN_DET" listed
 * after "ARE_DET", when its line bounds an area of the district's "ARE_DET". With ARE_DET_By_LS_KOD the areas of
 * "ARE_DET" go by their property LS_KOD instead. The layers "LIN_REV" and "ARE_REV" stay empty.
 */
class TLHCDivider : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TLHCDivider)
public:
    void DoIt() override;

    const std::string& GetSourceDirectory() const { return m_sourceDirectory; }
    void SetSourceDirectory(const std::string& folder) { m_sourceDirectory = folder; }
    const std::string& GetDestinationDirectory() const { return m_destinationDirectory; }
    void SetDestinationDirectory(const std::string& folder) { m_destinationDirectory = folder; }
    const std::string& GetExportScript() const { return m_exportScript; }
    void SetExportScript(const std::string& script) { m_exportScript = script; }
    TEntity* GetFrameAreas() const { return m_frameAreas.Get(); }
    void SetFrameAreas(TEntity* frames) { m_frameAreas = frames; }
    TEntity* GetSourceEntity() const { return m_sourceEntity.Get(); }
    void SetSourceEntity(TEntity* layers) { m_sourceEntity = layers; }
    TEntity* GetWorkEntity() const { return m_workEntity.Get(); }
    void SetWorkEntity(TEntity* layers) { m_workEntity = layers; }
    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }
    /// The destination folder, the current district and the block name.
    std::string GetFullBlockName() const;
    std::int32_t GetBrzda() const { return m_brzda; }
    void SetBrzda(std::int32_t count) { m_brzda = count; }
    bool GetARE_DET_By_LS_KOD() const { return m_areDetByLsKod; }
    void SetARE_DET_By_LS_KOD(bool value) { m_areDetByLsKod = value; }

    /// The district being processed; empty outside a run.
    const std::string& CurrentDistrict() const { return m_district; }

private:
    /// Whether both folders are named and exist; a missing one is reported.
    bool FoldersExist() const;
    void PrepareWorkLayers();
    void EmptyWorkLayers();
    void FillWorkLayers(TAreaElement& frame);
    void FillLayer(TEntity& source, TEntity& work, TAreaElement& frame, TEntity* districtAreas, bool byCode);
    bool Belongs(TGeometryElement& element, TAreaElement& frame, TEntity* districtAreas);

    std::string m_sourceDirectory;
    std::string m_destinationDirectory;
    std::string m_exportScript;
    kernel::Ref<TEntity> m_frameAreas;
    kernel::Ref<TEntity> m_sourceEntity;
    kernel::Ref<TEntity> m_workEntity;
    std::string m_blockName;
    std::int32_t m_brzda = 0;
    bool m_areDetByLsKod = false;
    std::string m_district;
    TSpatialAnalysisTool* m_predicates = nullptr;
};
