// A helper of the routines layer using what lies below it: builds.
#include "formats/bitmap.h"
#include "platform/platform.h"
#include "routines/routines.h"
