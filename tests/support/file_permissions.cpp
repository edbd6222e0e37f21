/*
 * Lowers the two capabilities in the effective set only and leaves the permitted set alone, which
 * is what lets the destructor raise them again. The constructor saves the effective words, and
 * restore_ tells the destructor whether there is anything to undo.
 */
#include "support/file_permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned Overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool Capabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
  __user_cap_data_struct data[2]{};
  if (!Capabilities(data)) return;
  saved_[0] = data[0].effective;
  saved_[1] = data[1].effective;
  // Already without both: permissions hold, and restore_ stays false so the destructor changes
  // nothing.
  if ((data[0].effective & Overrides) == 0) {
    holds_ = true;
    return;
  }
  data[0].effective &= ~Overrides;
  holds_ = SetCapabilities(data);
  restore_ = holds_;
}

PermissionsApply::~PermissionsApply() {
  if (!restore_) return;
  __user_cap_data_struct data[2]{};
  if (!Capabilities(data)) return;
  data[0].effective = saved_[0];
  data[1].effective = saved_[1];
  SetCapabilities(data);
}
