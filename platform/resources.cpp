#include "platform/resources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

void initResources()
{
    static const bool registered = (registerResources(), true);
    (void)registered;
}
