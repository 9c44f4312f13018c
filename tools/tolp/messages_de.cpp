// tools/tolp/messages_de.cpp
// The runtime's messages in German (code page 1252).
#include "message_tables.h"

// A text is found by its position alone; the numbers in the comments are not checked by the
// compiler. A new message therefore goes in at the same place in every language's array. Too many
// entries fail to compile, but too few leave null pointers at the end, so 60, 63 and 64 are kept
// as empty strings to hold their places. The printf-style marks must keep their kind and order
// whatever the German word order: 19 takes a text, a drive letter and a text (%s, %c, %s), 26 a
// number and then a letter (%d, %c).
const char* const kGermanMessages[kMessageCount] = {
    /* 0 */ "<product>",
    /* 1 */ "<product> wird jetzt auf Ihrem Computer installiert.\r\n\r\nMöchten Sie fortfahren?",
    /* 2 */ "<product> Setup",
    /* 3 */ "Eine frühere Installation von <product> wurde gefunden.",
    /* 4 */ "Dieselbe Version von <product> ist bereits installiert.",
    /* 5 */ "Eine ältere Version von <product> ist installiert.",
    /* 6 */ "Eine neuere Version von <product> ist bereits installiert.",
    /* 7 */ "Möchten Sie <product> erneut in diesen Ordner installieren?",
    /* 8 */ "Die Installation wird vorbereitet...",
    /* 9 */ "<product> ist auf diesem Computer bereits installiert.\r\n\r\n"
            "Entfernen Sie die installierte Kopie, bevor Sie das Programm erneut installieren.",
    /* 10 */ "<product> wurde entfernt, aber einige Elemente konnten nicht entfernt werden:\r\n\r\n%s",
    /* 11 */ "Wählen Sie den Ordner, in den <product> installiert werden soll:",
    /* 12 */ "%s muss installiert sein, bevor dieses Produkt installiert werden kann.",
    /* 13 */ "Dieses Installationsprogramm ist beschädigt.  Meist liegt das an einem fehlerhaften Download, es "
             "kann aber auch durch einen Virus auf Ihrem Computer verursacht werden.  Die Installation kann nicht "
             "fortgesetzt werden.\r\n\r\nLöschen Sie das beschädigte Installationsprogramm (damit es nicht aus "
             "einem Zwischenspeicher erneut verwendet wird) und laden Sie es erneut herunter.  Wenn das Problem "
             "weiterhin besteht, prüfen Sie Ihr System auf Viren.\r\n\r\nFehlercode: %d",
    /* 14 */ "Der Ordnername ist kein gültiger vollständiger Pfad:",
    /* 15 */ "<product> deinstallieren",
    /* 16 */ "Laufwerk %c: ist nicht vorhanden.  Bitte wählen Sie einen anderen Ordner.",
    /* 17 */ "<product> kann nicht in das Stammverzeichnis eines Laufwerks installiert werden.  "
             "Bitte wählen Sie einen Ordner.",
    /* 18 */ "<product> kann nicht direkt in %s installiert werden.  Bitte wählen Sie einen Ordner darin.",
    /* 19 */ "Für <product> ist nicht genügend freier Speicherplatz vorhanden.\r\n\r\n"
             "Benötigter Speicherplatz: %s\r\nFreier Speicherplatz auf Laufwerk %c: %s\r\n\r\n"
             "Möchten Sie trotzdem fortfahren?",
    /* 20 */ "<product> Setup",
    /* 21 */ "Fehler",
    /* 22 */ "<product> wird in den vorhandenen Ordner\r\n%s\r\ninstalliert.\r\n\r\nIst das richtig?",
    /* 23 */ "Der Ordner\r\n%s\r\nist nicht vorhanden und wird erstellt.\r\n\r\nIst das richtig?",
    /* 24 */ "Installationsordner",
    /* 25 */ "Der Ordner konnte nicht erstellt werden:",
    /* 26 */ "Bitte legen Sie Datenträger %d in Laufwerk %c: ein und klicken Sie auf OK.",
    /* 27 */ "Nächster Datenträger",
    /* 28 */ "Möchten Sie die Installation von <product> wirklich abbrechen?",
    /* 29 */ "Die Installationsdaten werden entpackt...",
    /* 30 */ "Der Datenträger im Laufwerk ist nicht der richtige, oder seine Datei konnte nicht gelesen werden.",
    /* 31 */ "Fehler beim Erstellen:",
    /* 32 */ "<product> wird registriert...",
    /* 33 */ "<product> deinstallieren",
    /* 34 */ "<product> wurde von Ihrem Computer entfernt.",
    /* 35 */ "Gemeinsam genutzte Datei entfernen",
    /* 36 */ "Die Installation ist abgeschlossen.",
    /* 37 */ "Windows muss neu gestartet werden, um die Installation von <product> abzuschließen.\r\n\r\n"
             "Möchten Sie jetzt neu starten?",
    /* 38 */ "%s",
    /* 39 */ "<product> wird installiert...",
    /* 40 */ "Die Installation von <product> wurde mit Fehlern beendet.\r\n\r\n"
             "Einzelheiten stehen in der Protokolldatei\r\n%s\r\n\r\nMöchten Sie sie jetzt anzeigen?",
    /* 41 */ "Installationsfehler",
    /* 42 */ "<product> wurde erfolgreich installiert.",
    /* 43 */ "Installation abgeschlossen",
    /* 44 */ "Lizenzvereinbarung",
    /* 45 */ "Ich &stimme zu",
    /* 46 */ "Ich &lehne ab",
    /* 47 */ "Bitte lesen Sie die folgende Lizenzvereinbarung.  Sie müssen ihr zustimmen, um <product> zu "
             "installieren.",
    /* 48 */ "OK",
    /* 49 */ "Abbrechen",
    /* 50 */ "Infodatei",
    /* 51 */ "Bitte lesen Sie die folgenden Informationen, bevor Sie <product> installieren.",
    /* 52 */ "&Durchsuchen...",
    /* 53 */ "Möchten Sie <product> und alle zugehörigen Komponenten von Ihrem Computer entfernen?",
    /* 54 */ "<product> Setup",
    /* 55 */ "<product> deinstallieren",
    /* 56 */ "Die Schriftart \"%s\" wurde mit <product> installiert.\r\n\r\nMöchten Sie sie entfernen?",
    /* 57 */ "Schriftart entfernen",
    /* 58 */ "Fehler beim Löschen:",
    /* 59 */ "Die gemeinsam genutzte Datei\r\n%s\r\nwird von keinem Programm mehr verwendet.\r\n\r\n"
             "Möchten Sie sie entfernen?  Wählen Sie im Zweifelsfall \"Nein\".",
    /* 60 */ "",
    /* 61 */ "<product> kann nicht unter %s installiert werden.",
    /* 62 */ "Die Installationsdaten werden geprüft...",
    /* 63 */ "",
    /* 64 */ "",
    /* 65 */ "<product> Setup",
    /* 66 */ "<product> kann nicht in einen Netzwerkordner installiert werden.  Bitte wählen Sie einen lokalen "
             "Ordner.",
    /* 67 */ "Dateien werden entfernt...",
    /* 68 */ "Die Registrierung wird entfernt...",
    /* 69 */ "Abschließende Schritte...",
    /* 70 */ "Das Entfernen von <product> wird vorbereitet...",
    /* 71 */ "<product> wird entfernt...",
    /* 72 */ "Die installierte Version von <product> ist für dieses Update zu alt.\r\n\r\n"
             "Klicken Sie auf OK, um es trotzdem zu installieren, oder auf Abbrechen, um den Vorgang zu beenden.",
    /* 73 */ "Im Ordner\r\n%s\r\nkönnen keine Dateien erstellt werden.\r\n\r\nBitte wählen Sie einen anderen Ordner.",
    /* 74 */ "Windows muss neu gestartet werden, um das Entfernen von <product> abzuschließen.\r\n\r\n"
             "Möchten Sie jetzt neu starten?",
    /* 75 */ "Kennwort",
    /* 76 */ "Diese Installation ist geschützt.  Bitte geben Sie das Kennwort ein:",
};
