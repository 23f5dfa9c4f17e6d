// A planted back edge: the timeline reaching up into the library browser.
#include "mvfinder.h"

int layeringUpward()
{
    return 0;
}
