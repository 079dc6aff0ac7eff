/*
 * Turns lists of hive operations into the bytes of one patch file, keeping the order of the parts
 * and of the operations within each.
 */
#include "machine/wine/reg_patch.h"

#include "platform/registry/reg_file_text.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

std::string BuildRegPatch(const std::vector<PatchPart>& parts) {
  registry::RegFileText file;
  for (const auto& part : parts) {
    // Each part must point at a list, since ops is null by default.
    for (const auto& op : *part.ops) {
      // An empty path means the root itself, written without a trailing backslash.
      const std::string key = op.path.empty() ? part.root : part.root + "\\" + registry::JoinKeyPath(op.path);
      switch (op.kind) {
        case HiveOp::kCreateKey: file.OpenKey(key); break;
        case HiveOp::kDeleteKey: file.DeleteKey(key); break;
        case HiveOp::kSetValue:
          file.OpenKey(key);
          file.SetValue(op.name, op.value);
          break;
        case HiveOp::kDeleteValue:
          file.OpenKey(key);
          file.DeleteValue(op.name);
          break;
      }
    }
  }
  return file.Bytes();
}

}  // namespace veltrix::machine
