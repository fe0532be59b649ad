// The static calls: model catalogue, Hamlib version, debug level. Their
// members are NodeMovane's (rig_connection.h); what they share with the
// rest of the module is in hamlib_services.h.
#ifndef MOVANE_LIBRARY_SERVICES_H
#define MOVANE_LIBRARY_SERVICES_H

#include "rig_connection.h"

#endif
