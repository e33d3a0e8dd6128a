#pragma once

#include "forest/sources/PohybKurzoru.h"

namespace forest_forms {

/**
 * The focus service of the cursor rules over Qt widgets: a form's components are its descendant objects in
 * order, labels and objects that are no widgets stand for the controls that cannot take the focus; a data-entry
 * grid goes to the current element's row and the named column, a combo box opens its list on request.
 */
class QtFocusService : public forest_sources::FocusService
{
public:
    int PocetKomponent(void* formular) override;
    std::string JmenoKomponenty(void* formular, int index) override;
    bool JeOknem(void* formular, int index) override;
    void Zaostri(void* formular, int index, const std::string& vlastnost, bool rozbal) override;
};

} // namespace forest_forms
