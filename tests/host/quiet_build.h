// tests/host/quiet_build.h
// `tolp build` run in a test without its report on the terminal: RunBuild's exit code, with what it wrote to
// standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "build_installer.h"

inline int QuietBuild(const BuildRequest& request, std::string* errors = nullptr) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = RunBuild(request);
  ::testing::internal::GetCapturedStdout();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  if (errors) *errors = printed;
  return code;
}
