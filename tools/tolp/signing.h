// tools/tolp/signing.h
// Authenticode signing of a built installer with osslsigncode (Debian's osslsigncode package), run as
// `osslsigncode sign -pkcs12 FILE [-readpass /dev/stdin] -h sha256 -in UNSIGNED -out SIGNED`, its report kept
// in a private temporary folder. The PKCS#12 file's password comes from the environment variable TOLP_SIGN_PASSWORD (none
// when it is unset or empty) and reaches osslsigncode through a pipe on its standard input, so it never
// appears on a command line, in a file or in any message. No time-stamp server is asked: signing needs no
// network.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kSignPasswordVariable = "TOLP_SIGN_PASSWORD";

// Signs the installer file at `path` in place, never holding it in memory: osslsigncode reads it and writes the
// signed installer beside it under a temporary name, which then replaces it. `size` is the signed size. False
// with `error` set and the file unchanged.
bool SignInstallerFile(const std::string& pkcs12_path, const std::string& path, uint64_t& size, std::string& error);
