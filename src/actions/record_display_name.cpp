#include "actions/record_display_name.h"

#include <cstdint>

namespace {

constexpr uint8_t kTypeNumber = 4;

// What the record's DisplayName reads back as after the entry was written; "" when it was deleted.
String WrittenName(const UninstallData& entry, bool (*expand)(String&)) {
  String value = entry.value;
  expand(value);
  if (entry.type != kTypeNumber) return value;
  const int32_t number = static_cast<int32_t>(value.ToInt64());
  return number == 0 ? String() : IntText(number);
}

}  // namespace

String RecordDisplayNameOf(const String& display_name, const Array<UninstallData>& entries,
                           bool (*expand)(String&)) {
  String name = display_name;
  for (const UninstallData& entry : entries) {
    if (entry.name.EqualsIgnoreCase("DisplayName")) name = WrittenName(entry, expand);
  }
  return name;
}
