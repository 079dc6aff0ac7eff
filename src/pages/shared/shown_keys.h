#pragma once
// What the keys a list page rewrites held when the page showed them, so that
// Apply can tell when another program changed them since and ask before
// writing the page's list over them.
#include <string>
#include <vector>

#include "pages/page.h"
#include "platform/registry/registry_types.h"

namespace veltrix::pages {

struct ShownKey {
  registry::Root root;
  registry::RegView view;
  std::string path;  // from the root, with a leading backslash
};

class ShownKeys {
 public:
  // Takes what the keys hold now: their values and subkeys, all the way down.
  void Take(registry::RegistrySession& reg, std::vector<ShownKey> keys);
  // Nothing shown (a Load that failed): Apply asks nothing.
  void Clear() { *this = ShownKeys(); }
  // True when nothing was taken, when the keys still hold what was taken,
  // or when the user answers Yes to overwriting them. On No the Apply writes
  // nothing and the page is shown anew (PageHost::CancelApply).
  bool ConfirmOverwrite(PageHost& host);

  // For an Apply: once it is over, written or not, what the keys hold is
  // what the page shows.
  class Rewrite {
   public:
    Rewrite(ShownKeys& shown, registry::RegistrySession& reg) : shown_(shown), reg_(reg) {}
    ~Rewrite();
    Rewrite(const Rewrite&) = delete;
    Rewrite& operator=(const Rewrite&) = delete;

   private:
    ShownKeys& shown_;
    registry::RegistrySession& reg_;
  };

 private:
  std::vector<ShownKey> keys_;
  std::string taken_;
};

}  // namespace veltrix::pages
