/* Compiled as C so that the library's header stays usable from C. */
#include "player/unzip/unzdll.h"

UnzOpenProc unzdll_c_check_open(void);

UnzOpenProc unzdll_c_check_open(void)
{
    return UnzOpen;
}
