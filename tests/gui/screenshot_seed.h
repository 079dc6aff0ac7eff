#pragma once
// Rows for the pages that list what a machine holds (start-up entries,
// installed programs, application paths, most-recently-used lists), so a
// picture of a scratch machine shows full lists.
#include "machine/machine_platform.h"

namespace veltrix::testing {

// `rows` entries in each list; programs with real icons where the host's
// Wine provides some.
void SeedUtilityLists(machine::MachinePlatform& machine, int rows);

// An OEM logo and support text in the system folder, for the System page.
void SeedOemBranding(machine::MachinePlatform& machine);

}  // namespace veltrix::testing
