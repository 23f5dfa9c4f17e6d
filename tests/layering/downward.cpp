// What a timeline source may include: its own area, the shared helpers, the engine and the host.
#include "clipstore.h"
#include "dzscene.h"
#include "mvhelp.h"
#include "mvmaster.h"

int layeringDownward()
{
    return 0;
}
