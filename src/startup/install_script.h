// startup/install_script.h
// The InstallScript: every setting of an installation, as the decoded settings block of the archive carries
// it. The block is read strictly front to back; numbers are little-endian; a text ends at a zero byte (which
// is consumed); a blob is a signed 32-bit length n and n bytes (n <= 0: empty, nothing more read); a text
// list is a 32-bit count and that many texts. The fields, in order (error code of a failed test in brackets):
//
//    1 ProductFlags u64          2 TaskbarText text           3 ProgressDialogPosition u32
//      -- the installer window is created here (unless bit 29), then Checksum32(block) == SettingsKey [25]
//    4 MinimumStepTime u16 <= 9999 [19]                       5 ShortcutMode u8
//    6 UninstallerFileTimes 6 x i32   7 Publisher   8 DisplayName   9 SharedPath   10 ProductStartMenu
//   11 DefaultInstallDir   12 DisplayVersion   13 ProductRegistry (texts)
//   14 BitmapSize u32 <= 100 [39]  15 StretchMode u32
//   16 LicenseTexts list, count <= 20 [24]                    17 ReadmeTexts list, count <= 20 [26]
//   18 UninstallSubdir  19 ArchiveName, not blank [21]  20 UninstallerFileName  21 UninstallKeyName (texts)
//   22 TitleColor u32  23 TitleShadow u8  24 TitlePosition u8  25 TitleFont text  26 TopColor u32
//   27 BottomColor u32  28 BackgroundBitmap blob  29 MasterProductName text, only with bit 16
//   30 DesktopFolderName text  31 DesktopFolderIcon blob  32-36 PreInstallBatch, PostInstallBatch,
//      ExitBatch, UninstallBatch1, UninstallBatch2 (texts)  37 reserved, 20 bytes
//   38 ExcludedSystems u32  39 DataInFile u8  40 FirstVolumeSerial u32  41 MinimumPreviousVersion text
//   42 Password text  43 UninstallerPatch, only with bit 2: i32 offset in 0..file size [23]; when
//      offset > 0: i32 length and that many bytes
//   44 FileDeletion records until the text "~~THE END~~" in place of a pattern, at most 1001 [38]:
//      pattern text, condition u8, value text, options u32
//   45 FileAssociation records: u32 count <= 10000 [36]; each: options u32, extension, class, description,
//      verb, label, command, language, icon (texts)
//   46 Shortcut records: u32 count <= 10000 [48]; each: target, name, icon, arguments, working folder
//      (texts), then desktop, start menu, startup, permanent (u8 each)
//   47 UninstallData records: u32 count <= 10000 [37]; each: name text, type u8, value text
//   48 language count L u8 in 1..100 [30]   49 message count M u32 in 1..10000 [31]
//   50 LanguageNames: L texts               51 MessageTable: M x L texts, all languages of message 0 first
//   52 EndMarker u32 == 0xD3E82B97 [32]
//
// Counts are compared as unsigned numbers. A read past the end of the block does not stop the reading: a
// number is completed with zero bytes, a text ends there, a blob comes out empty; the end-marker test then
// fails.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/string.h"
#include "ui/text_table.h"

constexpr uint32_t kScriptEndMarker = 0xD3E82B97u;
constexpr const char* kDeletionSentinel = "~~THE END~~";

constexpr int kMaxMinimumStepTime = 9999;
constexpr uint32_t kMaxBitmapSize = 100;
constexpr uint32_t kMaxPageTexts = 20;
constexpr int kMaxFileDeletions = 1001;
constexpr uint32_t kMaxScriptRecords = 10000;
constexpr uint32_t kMaxLanguages = 100;
constexpr uint32_t kMaxMessages = 10000;

// The bits of ProductFlags, by number; the ones not named are carried along unchanged.
enum ProductFlagBit : int {
  kFlagRefuseReinstall = 0,
  kFlagUninstallerStartMenuShortcut = 1,
  kFlagRegisterUninstall = 2,  // field 43 present; SharedDir prepared
  kFlagUninstallAsksFonts = 4,
  kFlagCompressPayload = 5,
  kFlagAlwaysSaveLog = 6,
  kFlagDirectoryDialog = 7,
  kFlagAutomatic = 8,
  kFlagUninstallAutomatic = 9,
  kFlagRemoveWholeFolder = 10,  // the uninstaller removes the whole installation folder
  kFlagReplaceAtRestart = 11,
  kFlagAddToPath = 12,
  kFlagRestartNeeded = 14,  // also set by the run when a file waits for the next restart
  kFlagSaveBackgroundBitmap = 15,
  kFlagUpdate = 16,  // field 29 present
  kFlagConfirmSharedRemoval = 17,
  kFlagVerifyWrites = 18,
  kFlagClearAttributesOnRetry = 19,
  kFlagDetailedLog = 20,
  kFlagDisableCancel = 21,
  kFlagNoCompletionMessage = 22,
  kFlagQuietPreInstallBatch = 23,
  kFlagQuietPostInstallBatch = 24,
  kFlagQuietExitBatch = 25,
  kFlagQuietUninstallBatch1 = 26,
  kFlagQuietUninstallBatch2 = 27,
  kFlagNoReinstallQuestion = 28,
  kFlagNoInstallerWindow = 29,
  kFlagConfirmInstallDir = 31,
  kFlagVerifyStubChecksum = 32,
  kFlagUninstallerDesktopShortcut = 33,
  kFlagErrorBoxesInAutomaticMode = 35,
  kFlagCompareVersions = 36,
  kFlagRefuseNetworkFolder = 37,
  kFlagUninstallerShortcutInUninstallDir = 38,
  kFlagWholeScreenWindow = 40,
  kFlagAskRestartInAutomaticMode = 41,
  kFlagFixedWindowTitle = 42,
  kFlagNoOpeningPrompt = 43,
  kFlagWarnOldPreviousVersion = 44,
  kFlagUninstallerOffersRestart = 45,
  kFlagSaveReadmeFiles = 46,
  kFlagSaveLicenseFiles = 47,
};

inline bool FlagSet(uint64_t flags, int bit) { return (flags >> bit) & 1u; }

// Six signed numbers: year, month, day, hour, minute, second; a month of 0 means no time.
struct ScriptFileTime {
  int32_t part[6] = {};
};

struct FileDeletion {
  String pattern;     // file specification; folder variables are expanded when the list is carried out
  uint8_t condition = 0;
  String value;
  uint32_t options = 0;
};

struct FileAssociation {
  uint32_t options = 0;  // bit 0: the verb becomes the class's default verb
  String extension, file_class, description, verb, label, command, language, icon;
};

struct Shortcut {
  String target, name, icon, arguments, working_dir;
  uint8_t desktop = 0, start_menu = 0, startup = 0, permanent = 0;
  uint8_t expand_target = 1;  // records of the script: 1; records added during installation: 0
};

struct UninstallData {
  String name;
  uint8_t type = 0;  // 2 REG_EXPAND_SZ, 4 REG_DWORD, other REG_SZ
  String value;
};

struct InstallScript {
  uint64_t product_flags = 0;
  String taskbar_text;
  uint32_t progress_dialog_position = 0;
  uint16_t minimum_step_time = 0;
  uint8_t shortcut_mode = 0;
  ScriptFileTime uninstaller_file_times;
  String publisher, display_name, shared_path, product_start_menu, default_install_dir, display_version,
      product_registry;
  uint32_t bitmap_size = 0, stretch_mode = 0;
  Array<String> license_texts, readme_texts;
  String uninstall_subdir, archive_name, uninstaller_file_name, uninstall_key_name;
  uint32_t title_color = 0;
  uint8_t title_shadow = 0, title_position = 0;
  String title_font;
  uint32_t top_color = 0, bottom_color = 0;
  String background_bitmap;  // image bytes; empty: none
  String master_product_name;
  String desktop_folder_name;
  String desktop_folder_icon;  // icon file bytes
  String pre_install_batch, post_install_batch, exit_batch, uninstall_batch1, uninstall_batch2;
  uint8_t reserved[20] = {};
  uint32_t excluded_systems = 0;
  uint8_t data_in_file = 0;
  uint32_t first_volume_serial = 0;
  String minimum_previous_version, password;
  int32_t uninstaller_patch_offset = 0;
  String uninstaller_patch;  // bytes copied into the uninstaller image at the offset
  Array<FileDeletion> file_deletions;
  Array<FileAssociation> file_associations;
  Array<Shortcut> shortcuts;
  Array<UninstallData> uninstall_data;
  TextTable texts;  // LanguageNames, the current language and the MessageTable
  uint32_t end_marker = 0;
  bool mono_color = false;  // TopColor == BottomColor
};
