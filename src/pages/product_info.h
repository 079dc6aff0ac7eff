#pragma once
// The product's own texts and addresses, as the about page, the home-page
// command and the About Windows box show them.
#include <string_view>

namespace veltrix::app {

inline constexpr std::string_view ProductName = "Veltrix";
// The build sets the version from the project's (CMakeLists.txt).
inline constexpr std::string_view ProductVersion = VELTRIX_VERSION;
inline constexpr std::string_view ProductVersionText = "Version " VELTRIX_VERSION;
inline constexpr std::string_view ProductCredits =
    "Windows settings, system utilities and disk cleanup.";
inline constexpr std::string_view ProductHomePage = "https://veltrix.example.org/";
inline constexpr std::string_view ProductMailAddress = "mailto:veltrix@example.org";
// The extra line of the About Windows box.
inline constexpr std::string_view ProductSlogan = "Veltrix - your Windows settings at hand";
// The single-instance lock and notice.
inline constexpr std::string_view InstanceName = "Veltrix";
inline constexpr std::string_view AlreadyRunningText = "Veltrix is already running!";

}  // namespace veltrix::app
