// uidemo.exe KEY=VALUE...
//
// Test-only program: shows the runtime's installer window and any one of its dialogs or boxes on demand, so
// the end-to-end tests can look at them and drive them with the robot. The message table holds English
// texts in language 0 ("English") and the same texts prefixed "[Name] " in every other language.
//
//   show=window|language|password|license|readme|directory|browse|progress|error|cancel|opening
//   nowindow=1       no installer window (dialogs then have no owner)
//   languages=A,B    language names (default English)
//   top= bottom= titlecolor=   colours as hexadecimal COLORREF (0xBBGGRR)
//   mono=1 title=TEXT position=N shadow=N font=FACE taskbar=TEXT whole=0|1
//   bitmap=FILE size=PERCENT mode=N        background bitmap file and how it is drawn
//   flags=B1,B2      ProductFlags bits that are set
//   auto=1           AutomaticMode
//   password=TEXT dir=FOLDER text=PAGE-TEXT pos=N (progress dialog position) error=TEXT
//   hold=MS          how long the window (and the progress dialog) stays before the program ends (20000)
//
// The outcome goes to uidemo.out in the working folder as KEY=VALUE lines: result, language, title, dir.
// The exit code is the dialog's result (0 for the window alone); a confirmed cancel ends with 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actions/folder_variables.h"
#include "core/string.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/bitmap_file.h"
#include "ui/dialogs.h"
#include "ui/installer_window.h"
#include "ui/progress.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"

namespace {

struct DemoText {
  int number;
  const char* text;
};

const DemoText kTexts[] = {
    {0, "Demo Product 1.0"},
    {1, "This will install Demo Product 1.0. Do you wish to continue?"},
    {8, "Preparing the installation..."},
    {11, "Please choose the folder to install Demo Product into:"},
    {20, "Demo Product Setup"},
    {21, "Setup Error"},
    {24, "Installation Folder"},
    {28, "Do you really want to cancel the installation?"},
    {39, "Installing Demo Product:"},
    {44, "License Agreement"},
    {45, "I accept the terms of the agreement"},
    {46, "I do not accept"},
    {47, "Please read the following license agreement:"},
    {48, "OK"},
    {49, "Cancel"},
    {50, "Read Me"},
    {51, "Please read the following information:"},
    {52, "Browse..."},
    {54, "Installing"},
    {55, "Uninstalling"},
    {65, "Demo Product Setup"},
    {71, "Removing Demo Product:"},
    {75, "Password"},
    {76, "Please enter the installation password:"},
};

struct Options {
  String show = "window";
  bool no_window = false;
  String languages = "English";
  String flags;
  String password;
  String dir = "C:\\Program Files\\Demo";
  String text = "Page text.\r\nSecond line.";
  String error = "Something went wrong: %s";
  String bitmap;
  int pos = 6;
  int hold = 20000;
};

uint32_t Hex(const char* value) { return static_cast<uint32_t>(strtoul(value, nullptr, 16)); }

void SetOption(Options& options, const char* key, const char* value) {
  WindowAppearance& look = Appearance;
  if (!strcmp(key, "show")) options.show = value;
  else if (!strcmp(key, "nowindow")) options.no_window = atoi(value) != 0;
  else if (!strcmp(key, "languages")) options.languages = value;
  else if (!strcmp(key, "top")) look.top_color = Hex(value);
  else if (!strcmp(key, "bottom")) look.bottom_color = Hex(value);
  else if (!strcmp(key, "titlecolor")) look.title_color = Hex(value);
  else if (!strcmp(key, "mono")) look.mono_color = atoi(value) != 0;
  else if (!strcmp(key, "title")) look.display_title = value;
  else if (!strcmp(key, "position")) look.title_position = static_cast<uint8_t>(atoi(value));
  else if (!strcmp(key, "shadow")) look.title_shadow = static_cast<uint8_t>(atoi(value));
  else if (!strcmp(key, "font")) look.title_font = value;
  else if (!strcmp(key, "taskbar")) look.taskbar_text = value;
  else if (!strcmp(key, "whole")) look.whole_screen = atoi(value) != 0;
  else if (!strcmp(key, "bitmap")) options.bitmap = value;
  else if (!strcmp(key, "size")) look.bitmap_size = atoi(value);
  else if (!strcmp(key, "mode")) look.stretch_mode = atoi(value);
  else if (!strcmp(key, "flags")) options.flags = value;
  else if (!strcmp(key, "auto")) Process().AutomaticMode = atoi(value) != 0;
  else if (!strcmp(key, "password")) options.password = value;
  else if (!strcmp(key, "dir")) options.dir = value;
  else if (!strcmp(key, "text")) options.text = value;
  else if (!strcmp(key, "error")) options.error = value;
  else if (!strcmp(key, "pos")) options.pos = atoi(value);
  else if (!strcmp(key, "hold")) options.hold = atoi(value);
}

Options ReadOptions() {
  Options options;
  for (int i = 1; i < __argc; ++i) {
    String argument = __argv[i];
    int equals = argument.Find('=');
    if (equals <= 0) continue;
    String key = argument.Left(equals);
    String value = argument.Mid(equals + 1);
    value.Replace("\\n", "\r\n");
    SetOption(options, key.c_str(), value.c_str());
  }
  return options;
}

void SetFlags(const String& list) {
  String rest = list;
  while (!rest.IsEmpty()) {
    int comma = rest.Find(',');
    String bit = comma < 0 ? rest : rest.Left(comma);
    rest = comma < 0 ? String() : rest.Mid(comma + 1);
    Process().ProductFlags |= uint64_t(1) << bit.ToInt();
  }
}

// The demo message table: every language gets every text, prefixed by its name except in English.
void FillTextTable(const String& languages) {
  TextTable& table = ProcessTextTable();
  String rest = languages;
  while (!rest.IsEmpty()) {
    int comma = rest.Find(',');
    table.language_names.Append(comma < 0 ? rest : rest.Left(comma));
    rest = comma < 0 ? String() : rest.Mid(comma + 1);
  }
  table.entries.Resize(77);
  for (const DemoText& text : kTexts) {
    Array<String>& entry = table.entries[text.number];
    for (int language = 0; language < table.language_names.Count(); ++language) {
      String localized;
      const String& name = table.language_names[language];
      if (!name.Equals("English")) localized.Format("[%s] ", name.c_str());
      localized.Append(text.text);
      entry.Append(localized);
    }
  }
  table.language_index = DefaultLanguageIndex(table.language_names);
}

// Keeps the windows painted for `milliseconds`, or until the installer window is closed.
void Hold(int milliseconds) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    if (Process().InstallerWindow && !IsWindow(static_cast<HWND>(Process().InstallerWindow))) return;
    PumpMessages();
    Sleep(20);
  }
}

void ShowProgress(const Options& options) {
  OpenProgressDialog(options.pos, (Process().ProductFlags >> 21) & 1);
  SetProgressStep(8, 2);
  for (int percent = 2; percent <= 60; percent += 2) {
    SetProgressPercent(percent);
    Sleep(10);
  }
  SetProgressText("Copying files...");
  Hold(options.hold);
}

int Show(const Options& options) {
  const String& show = options.show;
  if (show.Equals("language")) return ShowLanguageDialog();
  if (show.Equals("password")) return ShowPasswordDialog(options.password) ? 1 : 0;
  if (show.Equals("license")) return ShowTextPage(kLicensePage, options.text);
  if (show.Equals("readme")) return ShowTextPage(kReadmePage, options.text);
  if (show.Equals("opening")) return ShowOpeningPrompt() ? 1 : 0;
  if (show.Equals("cancel")) {
    ConfirmCancel();
    return 0;
  }
  if (show.Equals("error")) {
    ShowErrorBox(options.error.c_str(), "the details");
    return 0;
  }
  if (show.Equals("directory")) return ShowDirectoryDialog(CurrentInstallFolders().install_dir);
  if (show.Equals("browse")) {
    String chosen;
    bool picked = BrowseForFolder(Process().InstallerWindow, CurrentInstallFolders().install_dir, chosen);
    if (picked) CurrentInstallFolders().install_dir = chosen;
    return picked ? 1 : 0;
  }
  if (show.Equals("progress")) {
    ShowProgress(options);
    return 0;
  }
  Hold(options.hold);
  return 0;
}

void WriteOutcome(int result) {
  FILE* out = fopen("uidemo.out", "wb");
  if (!out) return;
  fprintf(out, "result=%d\r\nlanguage=%d\r\ntitle=%s\r\ndir=%s\r\n", result, ProcessTextTable().language_index,
          Appearance.display_title.c_str(), CurrentInstallFolders().install_dir.c_str());
  fclose(out);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  InstallFatalErrorBox();
  Process().ModuleInstance = instance;
  Options options = ReadOptions();
  SetFlags(options.flags);
  FillTextTable(options.languages);
  CurrentInstallFolders().install_dir = options.dir;
  if (!options.bitmap.IsEmpty()) LoadBitmapFile(options.bitmap);
  if (!options.no_window) Process().InstallerWindow = CreateInstallerWindow(instance, nullptr);
  int result = Show(options);
  WriteOutcome(result);
  CloseProgressDialog();
  if (Process().InstallerWindow) DestroyWindow(static_cast<HWND>(Process().InstallerWindow));
  ExitProcess(static_cast<UINT>(result));
}
