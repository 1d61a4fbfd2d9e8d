/*
 * Chooses a chooser's title, filter name and all-files label by kind, in Spanish or English;
 * kAnyFile leaves filterName empty.
 */
#include "bridge/chooser.h"

namespace hshield::bridge {

ChooserTexts chooserTexts(ChooserKind kind, std::string_view language) {
  // "es", "ES" and "es-MX" select Spanish, while "e" and "est" do not; only the first two letters
  // ignore case.
  const bool spanish = language.size() >= 2 && (language[0] == 'e' || language[0] == 'E') &&
                       (language[1] == 's' || language[1] == 'S') &&
                       (language.size() == 2 || language[2] == '-');
  ChooserTexts t;
  t.allFiles = spanish ? "Todos los archivos" : "All files";
  switch (kind) {
    case ChooserKind::kAnyFile:
      t.title = spanish ? "Elige un archivo" : "Choose a file";
      break;
    case ChooserKind::kImage:
      t.title = spanish ? "Elige un archivo a cifrar" : "Choose a file to encrypt";
      t.filterName = spanish ? "Imágenes" : "Images";
      break;
    case ChooserKind::kContainer:
      t.title = spanish ? "Elige un contenedor a descifrar" : "Choose a container to decrypt";
      t.filterName = spanish ? "Contenedores (.hshield)" : "Containers (.hshield)";
      break;
    case ChooserKind::kText:
      t.title = spanish ? "Elige un archivo de texto a importar" : "Choose a text file to import";
      t.filterName = spanish ? "Archivos de texto" : "Text files";
      break;
  }
  return t;
}

}  // namespace hshield::bridge
