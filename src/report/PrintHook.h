#pragma once

#include "ReportLayout.h"

#include <functional>

namespace report {

// How the layers below the screens print a report: they know no window, so the screens' layer
// installs its printing (the print dialog, then the printer) when the module is loaded.
class PrintHook
{
public:
    using Handler = std::function<void(const Report &report)>;

    static void install(Handler handler);
    static void remove();
    static bool isInstalled();

    // Prints through the installed handler; a ModuleError when there is none.
    static void print(const Report &report);
};

} // namespace report
