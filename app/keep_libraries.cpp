// Sanitizer builds only: shared libraries stay loaded until the process ends. The GL driver
// (Mesa and what it loads) is opened and closed again by SDL at run time; its allocations that
// are still live at exit would be reported from an unloaded, nameless module, which no leak
// suppression can name. Kept loaded, the driver's frames carry their library names, and
// cmake/lsan.supp silences those libraries' leaks and nothing else.
#include <dlfcn.h>

extern "C" int dlclose(void*) {
    return 0;
}
