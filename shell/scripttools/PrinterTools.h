#pragma once

#include "kernel/TTool.h"

#include <string>

/**
 * Puts the printable page of the Device package's printer (the default printer, else the page of a print to PDF)
 * into the plane coordinate `Output`, in metres of paper: X the width, Y the height. A missing `Output` becomes a
 * new coordinate the script owns; an `Output` of another class ends the run. The page is measured without a job,
 * so nothing is printed and no file is written.
 */
class TPrinterInfo : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TPrinterInfo)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;
};
