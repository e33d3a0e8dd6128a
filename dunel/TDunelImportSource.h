#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <memory>
#include <string>

/** One path of an import source list; the text is kept on the heap only when it is not empty. */
class TImportSourceNode : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TImportSourceNode)

    std::string GetSourcePath() const;
    void SetSourcePath(const std::string& path);

private:
    std::unique_ptr<std::string> m_sourcePath;
};

/** An ordered list of paths, its TImportSourceNode children. */
class TImportSource : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TImportSource)

    // --- Virtual slots added by the import source, in slot order ---
    /// Appends a node for a non-empty path; an empty path is ignored.
    virtual void AddItem(const std::string& path);

    /// The child at the index when it is a node; null otherwise.
    TImportSourceNode* GetItem(int index) const;
};

/** Block directories. */
class TDunelImportBlocks : public TImportSource
{
public:
    QUORDA_ELEMENT_CLASS(TDunelImportBlocks)
};

/** Symbol library files. */
class TDunelImportLibraries : public TImportSource
{
public:
    QUORDA_ELEMENT_CLASS(TDunelImportLibraries)
};

/** Raster files. */
class TDunelImportRasters : public TImportSource
{
public:
    QUORDA_ELEMENT_CLASS(TDunelImportRasters)
};

/**
 * The blocks, symbol libraries and rasters that scripts and stored models name: one list of each kind, made and
 * added as a child when first asked for (a list of the kind already among the children, as a loaded model has it,
 * is taken). Scripts fill them with the write-only commands NewBlock, NewLibrary and NewRaster.
 *
 * A list given by SetBlocks (and its kin) replaces the current one, which is freed when it is a child; the given
 * list stays with its owner and is held as a checked handle, so once freed there it reads as absent.
 */
class TDunelImportSource : public TImportSource
{
public:
    QUORDA_ELEMENT_CLASS(TDunelImportSource)

    TDunelImportBlocks* GetBlocks();
    TDunelImportLibraries* GetLibraries();
    TDunelImportRasters* GetRasters();
    void SetBlocks(TDunelImportBlocks* blocks);
    void SetLibraries(TDunelImportLibraries* libraries);
    void SetRasters(TDunelImportRasters* rasters);
    /// True when the list is absent or empty; asking creates nothing.
    bool GetNoBlocks() const;
    bool GetNoLibraries() const;
    bool GetNoRasters() const;

    void SetNewBlock(const std::string& path) { GetBlocks()->AddItem(path); }
    void SetNewLibrary(const std::string& path) { GetLibraries()->AddItem(path); }
    void SetNewRaster(const std::string& path) { GetRasters()->AddItem(path); }

private:
    /// The list of that class: the held one, else a child of the class, else a new child.
    TImportSource* List(kernel::Ref<TImportSource>& held, const kernel::ElementClass& cls);
    TImportSource* ExistingList(const kernel::Ref<TImportSource>& held, const kernel::ElementClass& cls) const;
    void ReplaceList(kernel::Ref<TImportSource>& held, const kernel::ElementClass& cls, TImportSource* list);

    kernel::Ref<TImportSource> m_blocks;
    kernel::Ref<TImportSource> m_libraries;
    kernel::Ref<TImportSource> m_rasters;
};
