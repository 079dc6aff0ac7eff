/*
 * Fills the about page's labels from the product constants and sends each link through Open, which
 * hands its target to the shell.
 */
#include "pages/about_page.h"

#include "pages/product_info.h"
#include "platform/platform.h"

namespace veltrix::pages {

AboutPage::AboutPage(PageHost& host) : Page(host, PageIds::About) {
  HLabel10.SetCaption(std::string(app::ProductVersionText));
  AboutLabel.SetCaption(std::string(app::ProductCredits));
  bsSkinLinkLabel1.SetHint(std::string(app::ProductHomePage));
  bsSkinLinkLabel1.OnClick = [this] { Open(std::string(app::ProductHomePage)); };
  EmailLabel.OnClick = [this] { Open(std::string(app::ProductMailAddress)); };
  // Reads readme_ at click time, so the folder may be set after construction; until then the
  // target is empty and Open does nothing.
  Label24.OnClick = [this] { Open(readme_); };
  Label25.OnClick = [this] { Open(license_); };
}

// Expects no trailing backslash: "C:\App" gives "C:\App\readme.txt".
void AboutPage::SetDocumentFolder(const std::string& exe_dir) {
  readme_ = exe_dir + "\\readme.txt";
  license_ = exe_dir + "\\License.txt";
}

void AboutPage::Open(const std::string& target) {
  if (target.empty()) return;
  if (auto* shell = Host().Platform().shell) shell->Launch(platform::LaunchRequest{"open", target, ""});
}

}  // namespace veltrix::pages
