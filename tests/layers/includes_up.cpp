// A helper of the routines layer reaching up to the pages: must not build.
#include "pages/page.h"
