// tools/tolp/stub_check.h
// What the builder requires of the runtime program it adds the archive to, beyond what adding a section
// needs (pe_writer.h): a whole 32-bit Windows GUI program for the i386, not a library and not cut short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Empty when the stub is such a program, else the reason ("it is a DLL", "it is truncated: ...").
std::string StubProblem(const std::vector<uint8_t>& stub);
