// tools/tolp/messages_pl.cpp
// The runtime's messages in Polish (code page 1250).
#include "message_tables.h"

// Polish nouns change with their case, but the product name is inserted unchanged. Most sentences
// therefore put the word "program" before <product> and inflect that instead: "Program <product>
// został usunięty" in 34, "Programu <product> nie można" in 17. Keep this pattern in new texts.
// Letters such as ł and ą exist in code page 1250 but not in 1252, so a manifest that names both
// Polski and Deutsch makes TablesCodePage report a conflict. The %s in 12 stands at the end of the
// sentence, which is fine because it is the only mark there; with several marks, as in 19, their
// order is fixed.
const char* const kPolishMessages[kMessageCount] = {
    /* 0 */ "<product>",
    /* 1 */ "Program <product> zostanie zainstalowany na tym komputerze.\r\n\r\nCzy chcesz kontynuować?",
    /* 2 */ "Instalacja programu <product>",
    /* 3 */ "Znaleziono poprzednią instalację programu <product>.",
    /* 4 */ "Ta sama wersja programu <product> jest już zainstalowana.",
    /* 5 */ "Zainstalowana jest starsza wersja programu <product>.",
    /* 6 */ "Nowsza wersja programu <product> jest już zainstalowana.",
    /* 7 */ "Czy chcesz ponownie zainstalować program <product> w tym folderze?",
    /* 8 */ "Przygotowywanie instalacji...",
    /* 9 */ "Program <product> jest już zainstalowany na tym komputerze.\r\n\r\n"
            "Usuń zainstalowaną kopię, zanim zainstalujesz go ponownie.",
    /* 10 */ "Program <product> został usunięty, ale niektórych elementów nie udało się usunąć:\r\n\r\n%s",
    /* 11 */ "Wybierz folder, w którym ma zostać zainstalowany program <product>:",
    /* 12 */ "Przed zainstalowaniem tego produktu należy zainstalować %s.",
    /* 13 */ "Ten program instalacyjny jest uszkodzony.  Zwykle przyczyną jest nieudane pobieranie, ale może nią "
             "być również wirus na tym komputerze.  Nie można kontynuować instalacji.\r\n\r\nUsuń uszkodzony "
             "program instalacyjny (aby nie został ponownie użyty z pamięci podręcznej), a następnie pobierz go "
             "jeszcze raz.  Jeśli problem się powtarza, sprawdź system programem antywirusowym.\r\n\r\n"
             "Kod błędu: %d",
    /* 14 */ "Nazwa folderu nie jest prawidłową pełną ścieżką:",
    /* 15 */ "Dezinstalacja programu <product>",
    /* 16 */ "Dysk %c: nie istnieje.  Wybierz inny folder.",
    /* 17 */ "Programu <product> nie można zainstalować w folderze głównym dysku.  Wybierz folder.",
    /* 18 */ "Programu <product> nie można zainstalować bezpośrednio w folderze %s.  Wybierz folder wewnątrz "
             "niego.",
    /* 19 */ "Za mało wolnego miejsca na dysku dla programu <product>.\r\n\r\n"
             "Wymagane miejsce: %s\r\nWolne miejsce na dysku %c: %s\r\n\r\nCzy mimo to chcesz kontynuować?",
    /* 20 */ "Instalacja programu <product>",
    /* 21 */ "Błąd",
    /* 22 */ "Program <product> zostanie zainstalowany w istniejącym folderze\r\n%s\r\n\r\nCzy to prawidłowe?",
    /* 23 */ "Folder\r\n%s\r\nnie istnieje i zostanie utworzony.\r\n\r\nCzy to prawidłowe?",
    /* 24 */ "Folder instalacji",
    /* 25 */ "Nie można utworzyć folderu",
    /* 26 */ "Włóż dysk %d do napędu %c: i kliknij OK.",
    /* 27 */ "Następny dysk",
    /* 28 */ "Czy na pewno chcesz anulować instalację programu <product>?",
    /* 29 */ "Rozpakowywanie danych instalacyjnych...",
    /* 30 */ "W napędzie jest niewłaściwy dysk lub nie można odczytać jego pliku.",
    /* 31 */ "Nie można utworzyć",
    /* 32 */ "Rejestrowanie programu <product>...",
    /* 33 */ "Odinstaluj program <product>",
    /* 34 */ "Program <product> został usunięty z tego komputera.",
    /* 35 */ "Usuwanie pliku współużytkowanego",
    /* 36 */ "Instalacja została zakończona.",
    /* 37 */ "Aby zakończyć instalację programu <product>, należy ponownie uruchomić system Windows.\r\n\r\n"
             "Czy chcesz teraz ponownie uruchomić komputer?",
    /* 38 */ "%s",
    /* 39 */ "Instalowanie programu <product>...",
    /* 40 */ "Instalacja programu <product> zakończyła się błędami.\r\n\r\n"
             "Szczegóły znajdują się w pliku dziennika\r\n%s\r\n\r\nCzy chcesz go teraz wyświetlić?",
    /* 41 */ "Błędy instalacji",
    /* 42 */ "Program <product> został pomyślnie zainstalowany.",
    /* 43 */ "Instalacja zakończona",
    /* 44 */ "Umowa licencyjna",
    /* 45 */ "&Akceptuję",
    /* 46 */ "&Nie akceptuję",
    /* 47 */ "Przeczytaj poniższą umowę licencyjną.  Aby zainstalować program <product>, musisz ją "
             "zaakceptować.",
    /* 48 */ "OK",
    /* 49 */ "Anuluj",
    /* 50 */ "Ważne informacje",
    /* 51 */ "Przed zainstalowaniem programu <product> przeczytaj poniższe informacje.",
    /* 52 */ "&Przeglądaj...",
    /* 53 */ "Czy chcesz usunąć program <product> i wszystkie jego składniki z tego komputera?",
    /* 54 */ "Instalacja programu <product>",
    /* 55 */ "Dezinstalacja programu <product>",
    /* 56 */ "Czcionka „%s” została zainstalowana z programem <product>.\r\n\r\nCzy chcesz ją usunąć?",
    /* 57 */ "Usuwanie czcionki",
    /* 58 */ "Nie można usunąć",
    /* 59 */ "Plik współużytkowany\r\n%s\r\nnie jest już używany przez żaden program.\r\n\r\n"
             "Czy chcesz go usunąć?  W razie wątpliwości wybierz Nie.",
    /* 60 */ "",
    /* 61 */ "Programu <product> nie można zainstalować w systemie %s.",
    /* 62 */ "Sprawdzanie danych instalacyjnych...",
    /* 63 */ "",
    /* 64 */ "",
    /* 65 */ "Instalacja programu <product>",
    /* 66 */ "Programu <product> nie można zainstalować w folderze sieciowym.  Wybierz folder lokalny.",
    /* 67 */ "Usuwanie plików...",
    /* 68 */ "Usuwanie rejestracji...",
    /* 69 */ "Kończenie...",
    /* 70 */ "Przygotowywanie do usunięcia programu <product>...",
    /* 71 */ "Usuwanie programu <product>...",
    /* 72 */ "Zainstalowana wersja programu <product> jest zbyt stara dla tej aktualizacji.\r\n\r\n"
             "Kliknij OK, aby mimo to ją zainstalować, lub Anuluj, aby przerwać.",
    /* 73 */ "W folderze\r\n%s\r\nnie można utworzyć żadnych plików.\r\n\r\nWybierz inny folder.",
    /* 74 */ "Aby zakończyć usuwanie programu <product>, należy ponownie uruchomić system Windows.\r\n\r\n"
             "Czy chcesz teraz ponownie uruchomić komputer?",
    /* 75 */ "Hasło",
    /* 76 */ "Ta instalacja jest chroniona.  Wprowadź hasło:",
};
