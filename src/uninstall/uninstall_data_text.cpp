/*
 * Appends the file list, messages and associations in the order ParseUninstallData splits them.
 */
#include "uninstall/uninstall_data_text.h"

String UninstallDataText(const String& file_list, const char* (*message_text)(int), const String& associations) {
  String text = file_list;
  // The leading line ends keep the header alone on its line, without which the parser would not
  // find it.
  text += "\r\n\r\n[Strings]\r\n";
  for (int n : kSavedMessages) {
    text.AppendFormat("~%d\r\n", n);
    text += message_text(n);
    text += "\r\n";
  }
  if (associations.IsEmpty()) return text;
  text += "\r\n\r\n[Associations]\r\n";
  text += associations;
  return text;
}
