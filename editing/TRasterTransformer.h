#pragma once

#include "shell/TInterfaceTool.h"
#include "shell/TMevraForm.h"

#include <QPointer>

#include <string>

class QTabWidget;

/** The raster transformer's form: the pages "Nový", "Umístění" and "Transformace". */
class TRasterTransformer_Form : public TMevraForm
{
public:
    TRasterTransformer_Form();
    const char* FormClassName() const override { return "TRasterTransformer_Form"; }
    QTabWidget* Pages() const { return m_pages; }

private:
    QTabWidget* m_pages;
};

/**
 * A small window that opens a raster file (a JPEG); the pages for placing and transforming it are not yet
 * usable. The form shows while the tool is active.
 */
class TRasterTransformer : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TRasterTransformer)

    void RegisterCursors() override;
    void Activate() override;
    void Deactivate() override;
    void Destroy() override;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    /// True asks for a JPEG file; a chosen one becomes FileName and the page "Umístění" opens.
    void SetDoOpen(bool open);
    TRasterTransformer_Form* GetForm() const { return m_form.data(); }

private:
    std::string m_fileName;
    QPointer<TRasterTransformer_Form> m_form;
};
