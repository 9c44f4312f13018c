// core/size_text.h
// "1023 bytes", "1.50 KB", "1024.00 MB", "1.00 GB", "2.00 TB": the size texts of the disk-space question.
#pragma once

#include <cstdint>

#include "core/string.h"

String SizeText(int64_t bytes);
