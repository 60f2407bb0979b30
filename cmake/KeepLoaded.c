/* Preloaded into window tests under the sanitizers: dlclose leaves every library loaded, so at the
 * leak check each allocation a system library still holds is reached from its globals or named by
 * its module, and lsan-system.supp can name what is left. */
#include <stddef.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
