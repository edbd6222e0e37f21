// File permissions as an ordinary user meets them, even when the tests run as root.
#pragma once

// For its lifetime the process loses the power to read, write and search past permission
// bits (root's CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), and gets it back at the end. For a
// user without that power it changes nothing.
class PermissionsApply {
 public:
  PermissionsApply();
  ~PermissionsApply();
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;
  // False when the power could not be given up (then permissions may not hold).
  bool holds() const { return holds_; }

 private:
  bool holds_ = false;
  bool restore_ = false;
  unsigned saved_[2] = {0, 0};
};
