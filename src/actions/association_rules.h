// actions/association_rules.h
// The decisions of a file association that need no registry: whether a record applies, the extension key's
// name, which class the association is made under, and when a default value it replaces is saved.
#pragma once

#include "core/string.h"
#include "startup/install_script.h"

// A record applies when its extension is not empty and its language is empty or the current language's
// name exactly.
bool AssociationApplies(const FileAssociation& record, const String& language_name);

// The extension key's name: the extension with a "." in front when it has none ("txt" -> ".txt").
String ExtensionKeyName(const String& extension);

// The class an association is made under. A given class is written as the extension's default; a taken
// one is the class the extension already names. "!Name" starts as taken and falls back to Name, given.
struct AssociationClass {
  String name;         // the class key's name ("" while an empty class has not been taken yet)
  bool taken = false;  // the class comes from the extension's default value
};
AssociationClass InitialAssociationClass(const String& file_class);

// The extension key may be created for a given or a "!" class; an empty class needs the key to exist.
bool MayCreateExtensionKey(const String& file_class);

// A taken class after reading the extension's default value: a non-empty default becomes the class; an
// empty one turns a "!" class into its given name. False when no class is left (an empty class, or "!"
// alone, on an extension without one): there is nothing to associate under.
bool TakeExtensionClass(AssociationClass& chosen, const String& extension_default);

// The default value a write replaces is saved when it is not blank and differs from the new value other
// than in ASCII letter case.
bool NeedsBackup(const String& current, const String& value);

// The [Associations] line of Uninstall.DAT: "extension~!~class~!~verb" and CR LF.
String AssociationLine(const String& extension, const String& file_class, const String& verb);
