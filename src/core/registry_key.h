// core/registry_key.h
// RegistryKey: every registry access of the installer and the uninstaller. It holds one open key at a time,
// the current key, and a stack of the keys it opened before; opening makes the new key current, CloseKey
// makes the previous one current again. The object owns every handle it opened and closes them all, the
// innermost first, when it ends. Failures are results, never shown.
//
//   RegistryKey key;
//   if (key.OpenSoftwareKey("Microsoft\\Windows\\CurrentVersion\\SharedDLLs", false, 0)) {
//     key.WriteNumber(path, key.ReadNumber(path, 0) + 1, 0);
//     key.CloseKey();
//   }
#pragma once

#include <cstdint>

#include "core/stack.h"
#include "core/string.h"
#include "core/variant.h"

struct HKEY__;
using RegistryHandle = HKEY__*;  // an HKEY: a predefined root or a key this object opened

// Option bits.
enum RegistryOption : uint32_t {
  kRegDeleteEmpty = 0x8,      // writing an empty text or a zero number deletes the value instead
  kRegOnlyIfEmpty = 0x20,     // delete a key only when it has neither sub-keys nor values
  kRegOpenOnly = 0x40,        // never create a missing key
  kRegBinary = 0x80,          // write a text as REG_BINARY (its bytes, no terminator)
  kRegExpandText = 0x100,     // write a text as REG_EXPAND_SZ
  kRegReadOnly = 0x200,       // open an existing key for reading only (never creates it, as kRegOpenOnly)
};

// OpenKey results.
enum RegistryOpenResult : int { kRegOpenFailed = 0, kRegOpenedExisting = 1, kRegCreatedNew = 2 };
// DeleteValue, DeleteSubKey and DeleteKeyAtPath results.
enum RegistryDeleteResult : int {
  kRegDeleted = 1,
  kRegNoKey = 2,         // no key is current, the name is missing or the parent cannot be opened
  kRegDeleteFailed = 3,  // the system refused
  kRegNotEmpty = 4,      // kRegOnlyIfEmpty and the key holds something (or cannot be opened)
};

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { CloseEveryKey(); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opening with full access (with kRegReadOnly: reading only); without kRegOpenOnly or kRegReadOnly a
  // missing key is created. The new key becomes current.
  int OpenKey(RegistryHandle parent, const String& path, uint32_t options);
  int OpenSubKey(const String& path, uint32_t options);  // under the current key; 0 when none is current
  // "Software\" + path under HKEY_CURRENT_USER (per_user) or HKEY_LOCAL_MACHINE.
  int OpenSoftwareKey(const String& path, bool per_user, uint32_t options);
  void CloseKey();
  void CloseEveryKey();
  bool HasCurrentKey() const { return current_ != nullptr; }
  RegistryHandle CurrentKey() const { return current_; }
  // True when "Software\" + path opens with full access; the key is closed again at once.
  bool SoftwareKeyExists(const String& path, bool per_user) const;

  // Values of the current key.
  // A stored value: REG_SZ and REG_EXPAND_SZ as their text without the terminator (not expanded),
  // REG_BINARY and REG_MULTI_SZ as texts of their bytes, a 4-byte REG_DWORD as a 32-bit integer. Other
  // types, and missing values, fail.
  bool ReadValue(const String& name, Variant& value) const;
  String ReadText(const String& name, const String& default_text) const;
  int64_t ReadNumber(const String& name, int64_t default_number) const;
  bool ValueExists(const String& name) const;
  bool WriteText(const String& name, const String& text, uint32_t options);
  bool WriteNumber(const String& name, int32_t number, uint32_t options);
  // No value, or with kRegDeleteEmpty an empty one, deletes; an integer is written as REG_DWORD of its
  // low 32 bits; anything else as its text form, as WriteText does.
  bool WriteVariant(const String& name, const Variant& value, uint32_t options);
  int DeleteValue(const String& name);

  // Sub-keys of the current key.
  int SubKeyCount() const;  // -1 on failure
  bool IsKeyEmpty() const;  // also true when no key is current
  // Passes each sub-key name to the callback; returns how many. The thread's last error is 0 afterwards
  // when the list simply ended, else the code of the failure.
  int EnumerateSubKeys(void (*callback)(const String& name, void* context), void* context) const;
  // Deletes the sub-key with everything below it.
  int DeleteSubKey(const String& name, uint32_t options);
  int DeleteKeyAtPath(RegistryHandle root, const String& path, uint32_t options);
  int DeleteSoftwareKey(const String& path, bool per_user, uint32_t options);

  // The value named by the part of `path` after its last backslash, in the key named by the part before it.
  // Without kRegOpenOnly the key is created when missing. The default when the key cannot be opened or
  // the value name is empty; "" when the value does not exist.
  String ReadTextAtPath(RegistryHandle root, const String& path, const String& default_text, uint32_t options);

 private:
  RegistryHandle current_ = nullptr;
  Stack<RegistryHandle> previous_;
};

// Splits a registry path at its last backslash into the key path (which keeps that backslash) and the
// value name; without a backslash the key path is empty and the whole text is the name.
void SplitRegistryPath(const String& path, String& key_path, String& value_name);
