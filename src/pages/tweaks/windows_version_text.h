#pragma once
// The Windows version as the System page shows it: product name, edition,
// and "Version M.N build (B)" on a second line.
#include <string>

#include "platform/platform.h"

namespace veltrix::pages {

// "Windows XP", "Windows 98", "Unknown Windows NT Release" … from the
// version numbers and the platform id.
std::string WindowsProductName(const platform::VersionInfo& v);
// "Professional", "Home Edition", "Advanced Server" … or "" where the
// system has no editions.
std::string WindowsEdition(const platform::VersionInfo& v);
// Name, a blank, edition, a carriage return, "Version %d.%d build (%d)"
// with the low 16 bits of the build number.
std::string WindowsVersionText(const platform::VersionInfo& v);

}  // namespace veltrix::pages
