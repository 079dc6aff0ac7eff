// The machine's safe folder walk (no links followed, pseudo file systems
// left out) against the standard library's recursive iterator over the same
// tree, run side by side. Prints entries seen and the time ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "machine/host/safe_walk.h"

namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? argv[1] : "/usr/include";
  constexpr int kRounds = 5;
  double ours = 1e9, peer = 1e9;
  std::size_t ours_count = 0, peer_count = 0;
  for (int round = 0; round < kRounds; ++round) {
    ours = std::min(ours, Seconds([&] {
      ours_count = 0;
      veltrix::machine::WalkHostTree(root, [&](const fs::path&, const veltrix::machine::HostEntry&) {
        ++ours_count;
        return true;
      });
    }));
    peer = std::min(peer, Seconds([&] {
      peer_count = 0;
      std::error_code ec;
      for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec)) {
        (void)it->symlink_status(ec);  // the walk looks at every entry too
        ++peer_count;
      }
    }));
  }
  std::printf("safe walk of %s: %zu entries in %.4f s; std::filesystem: %zu entries in %.4f s; ratio %.2f\n",
              root.c_str(), ours_count, ours, peer_count, peer, ours / peer);
  return 0;
}
