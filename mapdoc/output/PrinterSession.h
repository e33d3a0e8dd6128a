#pragma once

#include "kernel/Ref.h"

class TDevice;
class TInterpret;
class TPrintDevice;

namespace mapdoc {

/**
 * An interpret redirected to a printer device for one print: Attach saves the interpret's device, raises its
 * output flag, gives the printer device the saved projection's centre, scale and nominal scale on the printer's
 * page, and lets the interpret draw there. Finish gives the interpret its device back, frees the printer device
 * (which ends a job it owns), clears the output flag and has the interpret post 18 (printing finished) to its
 * owners; it runs once, from the destructor at the latest, on every path that began a print.
 */
class PrinterSession
{
public:
    explicit PrinterSession(TInterpret& interpret);
    ~PrinterSession();
    PrinterSession(const PrinterSession&) = delete;
    PrinterSession& operator=(const PrinterSession&) = delete;

    /// Takes the printer device over and draws the interpret there.
    void Attach(TPrintDevice* printer);
    TPrintDevice* Printer() const;
    /// See the class comment; raises what freeing the printer device raises (the rest is done first).
    void Finish();

private:
    kernel::Ref<TInterpret> m_interpret;
    kernel::Ref<TDevice> m_saved;
    TPrintDevice* m_printer = nullptr; ///< owned until Finish
    bool m_finished = false;
};

/// One drawing of the interpret's Input on its device, as a redraw draws it (tiles included).
void DrawOnce(TInterpret& interpret);

} // namespace mapdoc
