#pragma once

#include "kernel/TTool.h"

class TInterpret;

/// What TDynamicPrint::DoIt leaves in Error.
enum TDynamicPrintError : std::int32_t
{
    dpPrinted = 0,
    dpNoInterpret = 1,
    dpNoDevice = 2,
    dpNoPrintJob = 3,
    dpDrawingFailed = 4,
    dpPrinterDeviceFailed = 5,
};

/**
 * Printing for scripts: the script begins the job (BeginDoc), starts pages (NewPage) and ends it (EndDoc) on the
 * package's printer, and DoIt prints what the Interpret draws into the running job, through a printer device for
 * a job run by others. A desktop among the interpret's Input's children is printed centred on the page at scale 1,
 * or with FitToPage at the scale that fits it on the paper; anything else with the interpret's own centre and
 * scale. Tiled draws a universal interpret through tiles meanwhile. The result is in Error only
 * (TDynamicPrintError); the job is left to the script.
 */
class TDynamicPrint : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDynamicPrint)

    void DoIt() override;

    /// The Input when it is an interpret, else null.
    TInterpret* GetInterpret() const;
    /// A non-null interpret becomes the Input.
    void SetInterpret(TInterpret* interpret);
    bool GetTiled() const { return m_tiled; }
    void SetTiled(bool tiled) { m_tiled = tiled; }
    bool GetFitToPage() const { return m_fitToPage; }
    void SetFitToPage(bool fitToPage) { m_fitToPage = fitToPage; }
    /// Begins a job on the package's printer; the value is not used.
    void SetBeginDoc(bool);
    void SetEndDoc(bool);
    void SetNewPage(bool);

private:
    void Print(TInterpret& interpret);

    bool m_tiled = false;
    bool m_fitToPage = false;
};
