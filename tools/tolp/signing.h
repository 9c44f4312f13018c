// tools/tolp/signing.h
// Authenticode signing of a built installer with osslsigncode (Debian's osslsigncode package), run as
// `osslsigncode sign -pkcs12 FILE [-readpass /dev/stdin] -h sha256 -in UNSIGNED -out SIGNED` in a private
// temporary folder. The PKCS#12 file's password comes from the environment variable TOLP_SIGN_PASSWORD (none
// when it is unset or empty) and reaches osslsigncode through a pipe on its standard input, so it never
// appears on a command line, in a file or in any message. No time-stamp server is asked: signing needs no
// network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kSignPasswordVariable = "TOLP_SIGN_PASSWORD";

// Replaces installer with its signed bytes; false with `error` set (osslsigncode missing, its own report, or
// the system's reason) and installer unchanged.
bool SignInstaller(const std::string& pkcs12_path, std::vector<uint8_t>& installer, std::string& error);
