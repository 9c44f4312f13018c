// uninstall/uninstall_record_win.cpp
// The registration of a product for uninstallation: the uninstaller program, then the record's values in
// their fixed order. A value that an earlier record holds and this one leaves empty is deleted, except the
// version numbers, which are written only when there is a version with a "." and otherwise left alone.
#include "uninstall/uninstall_record.h"

#include "actions/folder_variables.h"
#include "actions/install_file_writer.h"
#include "actions/record_display_name.h"
#include "core/date_clock.h"
#include "core/registry_key.h"
#include "startup/archive.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"
#include "uninstall/product_lookup.h"
#include "uninstall/record_values.h"

namespace {

constexpr const char* kRecordFailure =
    "Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n";
constexpr uint32_t kAsWritten = 0xFFFFFFFF;
constexpr int kMessageNotWritten = 31;
constexpr uint8_t kTypeExpandText = 2;
constexpr uint8_t kTypeNumber = 4;

int32_t Dword(uint32_t number) { return static_cast<int32_t>(number); }

// The program without its archive, with the settings' file time; a failure is reported by the writer and
// the record is written all the same. Without a file name the path is the uninstall folder itself, which no
// file may replace (not even at the next restart): that is reported as a file that could not be written.
void WriteUninstaller(InstallRun& run) {
  if (Settings().uninstaller_file_name.IsBlank()) {
    run.error_report.AppendFormat("\r\n%s %s\r\n", GetMessageText(kMessageNotWritten), run.uninstaller_path.c_str());
    return;
  }
  const MemoryStream& image = UninstallerImage();
  FileContents contents = ContentsInMemory(image.Data(), static_cast<int64_t>(image.Size()));
  WriteInstallFile(run.uninstaller_path, contents, Settings().uninstaller_file_times.part, kAsWritten, true,
                   run.error_report, run.install_log);
}

// Values 1-18: what to run, what was installed and where.
void WriteProductValues(RegistryKey& key, const InstallRun& run, const String& uninstall_string) {
  const InstallScript& s = Settings();
  const String& key_name = Process().UninstallKeyName;
  key.WriteText("UninstallString", uninstall_string, 0);
  key.WriteText("QuietUninstallString", UninstallCommand(run.uninstaller_path, key_name, true), 0);
  key.WriteText("DisplayName", RecordDisplayName(), 0);
  key.WriteText("InstallSource", Process().InstallSource, 0);
  key.WriteText("DisplayVersion", s.display_version, kRegDeleteEmpty);
  key.WriteText("Publisher", s.publisher, kRegDeleteEmpty);
  const RecordVersion version = RecordVersionOf(s.display_version);
  if (version.present) {
    key.WriteNumber("VersionMajor", Dword(version.major), 0);
    key.WriteNumber("VersionMinor", Dword(version.minor), 0);
  }
  key.WriteText("ProductRegistry", s.product_registry, kRegDeleteEmpty);
  key.WriteText("ProductStartMenu", s.product_start_menu, kRegDeleteEmpty);
  key.WriteText("SharedPath", CurrentInstallFolders().shared_dir, kRegDeleteEmpty);
  key.WriteText("ProductFonts", run.product_fonts, kRegDeleteEmpty);
  key.WriteText("ProductFlags", ProductFlagsText(Process().ProductFlags), 0);
  key.WriteText("UninstallBatch1", s.uninstall_batch1, kRegDeleteEmpty);
  key.WriteText("UninstallBatch2", s.uninstall_batch2, kRegDeleteEmpty);
  key.WriteText("SharedFiles", run.shared_files_text, kRegDeleteEmpty);
  key.WriteText("UninstallSubdir", s.uninstall_subdir, kRegDeleteEmpty);
  key.WriteNumber("ShortcutMode", s.shortcut_mode, kRegDeleteEmpty);
}

// Values 19-29: the background window, which the uninstaller shows the same way.
void WriteDisplayValues(RegistryKey& key) {
  const WindowAppearance& a = Appearance;
  key.WriteText("DisplayTitle", a.display_title, 0);
  key.WriteNumber("TitleColor", Dword(a.title_color), 0);
  key.WriteNumber("TopColor", Dword(a.top_color), 0);
  if (a.mono_color)
    key.DeleteValue("BottomColor");
  else
    key.WriteNumber("BottomColor", Dword(a.bottom_color), 0);
  key.WriteNumber("MonoColor", a.mono_color ? 1 : 0, 0);
  key.WriteNumber("TitleShadow", a.title_shadow, 0);
  key.WriteNumber("TitlePosition", a.title_position, 0);
  key.WriteText("TitleFont", a.title_font, 0);
  key.WriteText("TaskbarText", a.taskbar_text, 0);
  if (!ProductFlagSet(kFlagSaveBackgroundBitmap)) return;
  key.WriteNumber("BitmapSize", a.bitmap_size, 0);
  key.WriteNumber("StretchMode", a.stretch_mode, 0);
}

// Value 30: the author's values, folder variables expanded; each may replace a value written before.
void WriteUninstallDataValues(RegistryKey& key) {
  for (const UninstallData& entry : Settings().uninstall_data) {
    String value = entry.value;
    ExpandFolderVariables(value);
    if (entry.type == kTypeNumber) {
      key.WriteNumber(entry.name, static_cast<int32_t>(value.ToInt64()), kRegDeleteEmpty);
      continue;
    }
    const uint32_t kind = entry.type == kTypeExpandText ? kRegExpandText : 0u;
    key.WriteText(entry.name, value, kRegDeleteEmpty | kind);
  }
}

}  // namespace

void RegisterProduct(InstallRun& run) {
  WriteUninstaller(run);
  RegistryKey key;
  if (key.OpenSoftwareKey(UninstallRecordPath(Process().UninstallKeyName), false, 0) == kRegOpenFailed) {
    run.error_report += kRecordFailure;
    return;
  }
  const String uninstall_string = UninstallCommand(run.uninstaller_path, Process().UninstallKeyName, false);
  WriteProductValues(key, run, uninstall_string);
  WriteDisplayValues(key);
  WriteUninstallDataValues(key);
  key.WriteText("InstallLocation", CurrentInstallFolders().install_dir, 0);
  key.WriteText("InstallDate", InstallDateText(LocalNow()), 0);
  if (!key.ReadText("UninstallString", "").Equals(uninstall_string)) run.error_report += kRecordFailure;
}
