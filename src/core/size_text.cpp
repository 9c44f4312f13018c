#include "core/size_text.h"

String SizeText(int64_t bytes) {
  constexpr int64_t kKilo = 1024;
  constexpr int64_t kMega = kKilo * 1024;
  constexpr int64_t kGiga = kMega * 1024;
  constexpr int64_t kTera = kGiga * 1024;
  // Negative counts and counts below 1 KB are shown as the 32-bit number they hold.
  if (bytes < kKilo) return FormatString("%d bytes", static_cast<int32_t>(bytes));
  double n = static_cast<double>(bytes);
  if (bytes < kMega) return FormatString("%.2f KB", n / kKilo);
  if (bytes < kGiga) return FormatString("%.2f MB", n / kMega);
  if (bytes < kTera) return FormatString("%.2f GB", n / kGiga);
  return FormatString("%.2f TB", n / kTera);
}
