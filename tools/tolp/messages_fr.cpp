// tools/tolp/messages_fr.cpp
// The runtime's messages in French (code page 1252).
#include "message_tables.h"

// Long messages are written as several adjacent literals, which the compiler joins with nothing
// between them; each piece must carry its own trailing space or \r\n. The comma ends a message: if
// one were dropped, two messages would merge and all later texts would move down one number,
// without a compile error. Message 13 is five pieces and one %d, at the very end. The guillemets
// around %s in 56 and the accented letters all exist in code page 1252, and a new text has to stay
// within that set too. An & marks the access key of a button, as in 45, 46 and 52.
const char* const kFrenchMessages[kMessageCount] = {
    /* 0 */ "<product>",
    /* 1 */ "Ce programme va installer <product> sur votre ordinateur.\r\n\r\nVoulez-vous continuer ?",
    /* 2 */ "Installation de <product>",
    /* 3 */ "Une installation précédente de <product> a été trouvée.",
    /* 4 */ "La même version de <product> est déjà installée.",
    /* 5 */ "Une version plus ancienne de <product> est installée.",
    /* 6 */ "Une version plus récente de <product> est déjà installée.",
    /* 7 */ "Voulez-vous réinstaller <product> dans ce dossier ?",
    /* 8 */ "Préparation de l'installation...",
    /* 9 */ "<product> est déjà installé sur cet ordinateur.\r\n\r\n"
            "Désinstallez la copie existante avant de l'installer à nouveau.",
    /* 10 */ "<product> a été désinstallé, mais certains éléments n'ont pas pu être supprimés :\r\n\r\n%s",
    /* 11 */ "Choisissez le dossier dans lequel installer <product> :",
    /* 12 */ "%s doit être installé avant de pouvoir installer ce produit.",
    /* 13 */ "Ce programme d'installation est endommagé.  Cela provient généralement d'un téléchargement "
             "défectueux, mais peut aussi être dû à un virus présent sur votre ordinateur.  L'installation ne "
             "peut pas continuer.\r\n\r\nSupprimez le programme d'installation endommagé (pour qu'il ne soit pas "
             "réutilisé depuis un cache), puis téléchargez-le à nouveau.  Si le problème persiste, recherchez "
             "la présence de virus sur votre système.\r\n\r\nCode d'erreur : %d",
    /* 14 */ "Le nom du dossier n'est pas un chemin complet valide :",
    /* 15 */ "Désinstallation de <product>",
    /* 16 */ "Le lecteur %c: n'existe pas.  Veuillez choisir un autre dossier.",
    /* 17 */ "<product> ne peut pas être installé à la racine d'un lecteur.  Veuillez choisir un dossier.",
    /* 18 */ "<product> ne peut pas être installé directement dans %s.  Veuillez choisir un dossier à "
             "l'intérieur de celui-ci.",
    /* 19 */ "L'espace disque disponible est insuffisant pour <product>.\r\n\r\n"
             "Espace nécessaire : %s\r\nEspace disponible sur le lecteur %c: %s\r\n\r\n"
             "Voulez-vous continuer malgré tout ?",
    /* 20 */ "Installation de <product>",
    /* 21 */ "Erreur",
    /* 22 */ "<product> va être installé dans le dossier existant\r\n%s\r\n\r\nEst-ce correct ?",
    /* 23 */ "Le dossier\r\n%s\r\nn'existe pas et va être créé.\r\n\r\nEst-ce correct ?",
    /* 24 */ "Dossier d'installation",
    /* 25 */ "Impossible de créer le dossier",
    /* 26 */ "Veuillez insérer le disque %d dans le lecteur %c: et cliquer sur OK.",
    /* 27 */ "Disque suivant",
    /* 28 */ "Voulez-vous vraiment annuler l'installation de <product> ?",
    /* 29 */ "Décompression des données d'installation...",
    /* 30 */ "Le disque présent dans le lecteur n'est pas le bon, ou son fichier n'a pas pu être lu.",
    /* 31 */ "Impossible de créer",
    /* 32 */ "Enregistrement de <product>...",
    /* 33 */ "Désinstaller <product>",
    /* 34 */ "<product> a été supprimé de votre ordinateur.",
    /* 35 */ "Supprimer un fichier partagé",
    /* 36 */ "L'installation est terminée.",
    /* 37 */ "Windows doit être redémarré pour terminer l'installation de <product>.\r\n\r\n"
             "Voulez-vous redémarrer maintenant ?",
    /* 38 */ "%s",
    /* 39 */ "Installation de <product> en cours...",
    /* 40 */ "L'installation de <product> s'est terminée avec des erreurs.\r\n\r\n"
             "Les détails figurent dans le fichier journal\r\n%s\r\n\r\nVoulez-vous l'afficher maintenant ?",
    /* 41 */ "Erreurs d'installation",
    /* 42 */ "<product> a été installé avec succès.",
    /* 43 */ "Installation terminée",
    /* 44 */ "Contrat de licence",
    /* 45 */ "J'&accepte",
    /* 46 */ "Je &refuse",
    /* 47 */ "Veuillez lire le contrat de licence suivant.  Vous devez l'accepter pour installer <product>.",
    /* 48 */ "OK",
    /* 49 */ "Annuler",
    /* 50 */ "Lisez-moi",
    /* 51 */ "Veuillez lire les informations suivantes avant d'installer <product>.",
    /* 52 */ "&Parcourir...",
    /* 53 */ "Voulez-vous supprimer <product> et tous ses composants de votre ordinateur ?",
    /* 54 */ "Installation de <product>",
    /* 55 */ "Désinstallation de <product>",
    /* 56 */ "La police « %s » a été installée avec <product>.\r\n\r\nVoulez-vous la supprimer ?",
    /* 57 */ "Supprimer une police",
    /* 58 */ "Impossible de supprimer",
    /* 59 */ "Le fichier partagé\r\n%s\r\nn'est plus utilisé par aucun programme.\r\n\r\n"
             "Voulez-vous le supprimer ?  En cas de doute, choisissez Non.",
    /* 60 */ "",
    /* 61 */ "<product> ne peut pas être installé sous %s.",
    /* 62 */ "Vérification des données d'installation...",
    /* 63 */ "",
    /* 64 */ "",
    /* 65 */ "Installation de <product>",
    /* 66 */ "<product> ne peut pas être installé dans un dossier réseau.  Veuillez choisir un dossier local.",
    /* 67 */ "Suppression des fichiers...",
    /* 68 */ "Suppression de l'enregistrement...",
    /* 69 */ "Finalisation...",
    /* 70 */ "Préparation de la désinstallation de <product>...",
    /* 71 */ "Désinstallation de <product> en cours...",
    /* 72 */ "La version installée de <product> est trop ancienne pour cette mise à jour.\r\n\r\n"
             "Cliquez sur OK pour l'installer quand même, ou sur Annuler pour arrêter.",
    /* 73 */ "Aucun fichier ne peut être créé dans le dossier\r\n%s\r\n\r\nVeuillez choisir un autre dossier.",
    /* 74 */ "Windows doit être redémarré pour terminer la désinstallation de <product>.\r\n\r\n"
             "Voulez-vous redémarrer maintenant ?",
    /* 75 */ "Mot de passe",
    /* 76 */ "Cette installation est protégée.  Veuillez entrer le mot de passe :",
};
