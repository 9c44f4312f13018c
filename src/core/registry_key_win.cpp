/*
 * Implements RegistryKey on the ANSI Win32 registry calls. OpenKey makes a key current and pushes
 * the former one on a stack; CloseKey pops it back, so successful opens and closes must pair up.
 * ReadText and ReadNumber go through ReadValue, which gets its raw bytes from QueryValue, while
 * writes and deletions act on the current key. The methods that take a whole path for reading or
 * deleting open a key, work in it and close it, leaving the caller's current key as it was.
 */
#include <windows.h>

#include "core/registry_key.h"

namespace {

constexpr DWORD kFirstReadSize = 32;
constexpr DWORD kSubKeyNameSize = 200;  // 199 characters and the terminator

HKEY SoftwareRoot(bool per_user) { return per_user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

String SoftwarePath(const String& path) { return "Software\\" + path; }

// The context is the Array<String> that DeleteSubKey hands to EnumerateSubKeys.
void CollectName(const String& name, void* context) { static_cast<Array<String>*>(context)->Append(name); }

// The raw value: its type and bytes, read with a first buffer of 32 bytes and again at the size reported.
bool QueryValue(HKEY key, const String& name, DWORD& type, String& bytes) {
  // In and out: the buffer's capacity before the call, the value's byte count after it.
  DWORD size = kFirstReadSize;
  bytes.SetLength(static_cast<int>(size));
  LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.Data()), &size);
  if (status == ERROR_MORE_DATA) {
    // A 100-byte value does not fit the first 32 bytes; the call has then set size to 100 and the
    // second read uses that.
    if (!bytes.TrySetLength(size)) return false;
    status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.Data()), &size);
  }
  if (status != ERROR_SUCCESS) {
    bytes.Clear();
    return false;
  }
  // Cuts the buffer to the bytes really stored; ReadValue relies on this length, for instance 4
  // for a REG_DWORD.
  bytes.SetLength(static_cast<int>(size));
  return true;
}

}  // namespace

int RegistryKey::OpenKey(RegistryHandle parent, const String& path, uint32_t options) {
  HKEY key = nullptr;
  // RegOpenKeyExA reports no disposition, so this preset makes a plain open return
  // kRegOpenedExisting.
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  LONG status;
  if (options & (kRegOpenOnly | kRegReadOnly)) {
    // kRegReadOnly decides the access even when kRegOpenOnly is given too.
    const REGSAM access = (options & kRegReadOnly) ? KEY_READ : KEY_ALL_ACCESS;
    status = RegOpenKeyExA(parent, path.c_str(), 0, access, &key);
  } else {
    char no_class[] = "";
    status = RegCreateKeyExA(parent, path.c_str(), 0, no_class, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                             &key, &disposition);
  }
  // A failed open changes neither the current key nor the stack, so the caller must not call
  // CloseKey for it.
  if (status != ERROR_SUCCESS) return kRegOpenFailed;
  // Null is not pushed, because CloseEveryKey stops as soon as the current key is null.
  if (current_) previous_.Push(current_);
  current_ = key;
  return disposition == REG_CREATED_NEW_KEY ? kRegCreatedNew : kRegOpenedExisting;
}

int RegistryKey::OpenSubKey(const String& path, uint32_t options) {
  if (!current_) return kRegOpenFailed;
  return OpenKey(current_, path, options);
}

int RegistryKey::OpenSoftwareKey(const String& path, bool per_user, uint32_t options) {
  return OpenKey(SoftwareRoot(per_user), SoftwarePath(path), options);
}

void RegistryKey::CloseKey() {
  if (current_) RegCloseKey(current_);
  current_ = previous_.IsEmpty() ? nullptr : previous_.Pop();
}

void RegistryKey::CloseEveryKey() {
  while (current_) CloseKey();
}

bool RegistryKey::SoftwareKeyExists(const String& path, bool per_user) const {
  if (path.IsEmpty()) return false;
  HKEY key = nullptr;
  // The handle stays local, so the object's current key and stack are untouched.
  if (RegOpenKeyExA(SoftwareRoot(per_user), SoftwarePath(path).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

bool RegistryKey::ReadValue(const String& name, Variant& value) const {
  if (!current_) return false;
  DWORD type = REG_NONE;
  String bytes;
  if (!QueryValue(current_, name, type, bytes)) return false;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      // The stored terminator is not part of the text.
      if (bytes.Length() > 0 && bytes[bytes.Length() - 1] == '\0') bytes.RemoveRight(1);
      value = Variant::Text(bytes);
      return true;
    case REG_BINARY:
    case REG_MULTI_SZ:
      value = Variant::Text(bytes);
      return true;
    case REG_DWORD:
      // The next line reads four bytes as an int32_t, so any other length is refused first.
      if (bytes.Length() != 4) return false;
      value = Variant::Integer(*reinterpret_cast<const int32_t*>(bytes.c_str()), VariantType::kInt32);
      return true;
    default:
      return false;
  }
}

String RegistryKey::ReadText(const String& name, const String& default_text) const {
  Variant value;
  return ReadValue(name, value) ? value.Text() : default_text;
}

int64_t RegistryKey::ReadNumber(const String& name, int64_t default_number) const {
  Variant value;
  return ReadValue(name, value) ? value.AsInteger() : default_number;
}

bool RegistryKey::ValueExists(const String& name) const {
  if (!current_) return false;
  // Asks for neither type nor data, so values of types that ReadValue refuses also count as
  // existing.
  return RegQueryValueExA(current_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryKey::WriteText(const String& name, const String& text, uint32_t options) {
  if (!current_) return false;
  if ((options & kRegDeleteEmpty) && text.IsEmpty()) return DeleteValue(name) == kRegDeleted;
  DWORD type = REG_SZ;
  // Text types are stored with their terminator: "abc" takes 4 bytes, but only 3 as REG_BINARY.
  DWORD size = static_cast<DWORD>(text.Length()) + 1;
  if (options & kRegBinary) {
    type = REG_BINARY;
    size = static_cast<DWORD>(text.Length());
  } else if (options & kRegExpandText) {
    type = REG_EXPAND_SZ;
  }
  const BYTE* data = reinterpret_cast<const BYTE*>(text.c_str());
  return RegSetValueExA(current_, name.c_str(), 0, type, data, size) == ERROR_SUCCESS;
}

bool RegistryKey::WriteNumber(const String& name, int32_t number, uint32_t options) {
  if (!current_) return false;
  if ((options & kRegDeleteEmpty) && number == 0) {
    // The result is ignored, so a value that was not there to delete still counts as success.
    DeleteValue(name);
    return true;
  }
  DWORD data = static_cast<DWORD>(number);
  return RegSetValueExA(current_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) ==
         ERROR_SUCCESS;
}

bool RegistryKey::WriteVariant(const String& name, const Variant& value, uint32_t options) {
  if (!current_) return false;
  if (!value.HasValue() || ((options & kRegDeleteEmpty) && value.IsEmpty())) {
    DeleteValue(name);
    return true;
  }
  if (value.Kind() == VariantKind::kInteger) return WriteNumber(name, static_cast<int32_t>(value.AsInteger()), options);
  return WriteText(name, value.Text(), options);
}

int RegistryKey::DeleteValue(const String& name) {
  if (!current_) return kRegNoKey;
  return RegDeleteValueA(current_, name.c_str()) == ERROR_SUCCESS ? kRegDeleted : kRegDeleteFailed;
}

int RegistryKey::SubKeyCount() const {
  if (!current_) return -1;
  DWORD sub_keys = 0;
  if (RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int>(sub_keys);
}

bool RegistryKey::IsKeyEmpty() const {
  if (!current_) return true;
  DWORD sub_keys = 0, values = 0;
  if (RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    // A key that cannot be queried counts as not empty, so kRegOnlyIfEmpty does not delete it.
    return false;
  }
  return sub_keys == 0 && values == 0;
}

int RegistryKey::EnumerateSubKeys(void (*callback)(const String& name, void* context), void* context) const {
  if (!current_) return 0;
  int count = 0;
  for (;;) {
    char name[kSubKeyNameSize] = {};
    // The count doubles as the index of the next sub-key, so a callback must not add or delete
    // sub-keys here: the indices would shift and names could be skipped.
    LONG status = RegEnumKeyA(current_, static_cast<DWORD>(count), name, kSubKeyNameSize);
    if (status != ERROR_SUCCESS) {
      // RegEnumKeyA returns its error instead of setting the thread's last error, so it is passed
      // on by hand.
      SetLastError(status == ERROR_NO_MORE_ITEMS ? 0 : static_cast<DWORD>(status));
      return count;
    }
    callback(String(name), context);
    ++count;
  }
}

int RegistryKey::DeleteSubKey(const String& name, uint32_t options) {
  if (!current_ || name.IsEmpty()) return kRegNoKey;
  if (OpenSubKey(name, kRegOpenOnly) != kRegOpenFailed) {
    if ((options & kRegOnlyIfEmpty) && !IsKeyEmpty()) {
      CloseKey();
      return kRegNotEmpty;
    }
    // The NT family does not delete a key that has sub-keys, so the key is emptied first.
    Array<String> names;
    // Names are collected before anything is deleted, since deleting during the enumeration would
    // shift the indices.
    EnumerateSubKeys(CollectName, &names);
    // Each recursive call closes the key it opened, so this key is current again for the next
    // name. Failures are not collected; a sub-key that stays makes the final RegDeleteKeyA fail.
    for (const String& sub_key : names) DeleteSubKey(sub_key, options);
    // Makes the parent current again, which the RegDeleteKeyA below needs as the base for the
    // name.
    CloseKey();
  } else if (options & kRegOnlyIfEmpty) {
    return kRegNotEmpty;
  }
  // Also reached when the key could not be opened and kRegOnlyIfEmpty is not set; the system's
  // answer then decides.
  return RegDeleteKeyA(current_, name.c_str()) == ERROR_SUCCESS ? kRegDeleted : kRegDeleteFailed;
}

int RegistryKey::DeleteKeyAtPath(RegistryHandle root, const String& path, uint32_t options) {
  String parent, name;
  SplitRegistryPath(path, parent, name);
  if (parent.IsEmpty()) return kRegNoKey;
  // "Software\A\B" splits into "Software\A\" and "B"; the parent is opened as "Software\A".
  parent.RemoveRight(1);
  if (OpenKey(root, parent, kRegOpenOnly) == kRegOpenFailed) return kRegNoKey;
  int result = DeleteSubKey(name, options);
  CloseKey();
  return result;
}

int RegistryKey::DeleteSoftwareKey(const String& path, bool per_user, uint32_t options) {
  // An empty path becomes "Software\", whose name part is empty, so DeleteSubKey answers kRegNoKey
  // and the Software key itself stays.
  return DeleteKeyAtPath(SoftwareRoot(per_user), SoftwarePath(path), options);
}

String RegistryKey::ReadTextAtPath(RegistryHandle root, const String& path, const String& default_text,
                                   uint32_t options) {
  String key_path, value_name;
  SplitRegistryPath(path, key_path, value_name);
  if (value_name.IsEmpty()) return default_text;
  // Only kRegOpenOnly is passed on; other option bits have no effect here.
  if (OpenKey(root, key_path, options & kRegOpenOnly) == kRegOpenFailed) return default_text;
  String text = ReadText(value_name, String());
  CloseKey();
  return text;
}
